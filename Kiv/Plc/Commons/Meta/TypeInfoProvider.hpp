#pragma once

#include "Kiv/Plc/Commons/Meta/ITypeInfoProvider.hpp"
#include "Kiv/Plc/Commons/Meta/TypeSystem/TypeDomain.hpp"

namespace Kiv::Plc::Commons::Meta
{

// The types of one library's domain. Lookups go by the identifier's name; an
// identifier of another namespace fails, except in GetChildTypeInfo. The
// domain must outlive the provider; once the domain is complete the provider
// may serve several threads.
class TypeInfoProvider : public ITypeInfoProvider
{
public:
    explicit TypeInfoProvider(const TypeSystem::TypeDomain& domain) : domain(domain) {}

    TypeInfoEnumerator GetTypes() override;
    ChildTypeInfoEnumerator GetChilds(const TypeIdentifier& type) override;
    TypeInfo GetTypeInfo(const TypeIdentifier& typeId) override;
    ChildInfo GetChildInfo(const TypeIdentifier& type, const String& childName) override;
    ChildTypeInfo GetChildTypeInfo(const TypeIdentifier& type, const String& childName) override;

private:
    void CheckNamespace(const TypeIdentifier& identifier, const char* argumentName) const;

    const TypeSystem::TypeDomain& domain;
};

} // namespace Kiv::Plc::Commons::Meta
