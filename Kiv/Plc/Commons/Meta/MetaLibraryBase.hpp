#pragma once

#include "Kiv/Plc/Commons/Meta/IMetaLibrary.hpp"
#include "Kiv/Plc/Commons/Meta/TypeInfoProvider.hpp"
#include "Kiv/Plc/Commons/Meta/TypeSystem/TypeDomain.hpp"
#include "Kiv/System/Acf/LibraryBase.hpp"

namespace Kiv::Plc::Commons::Meta
{

// The base of a component library whose types come from a type domain, which
// must outlive the library. The types are the same for both domains of a
// download change.
class MetaLibraryBase : public Kiv::System::Acf::LibraryBase, public IMetaLibrary
{
public:
    MetaLibraryBase(AppDomain& appDomain, const BasicVersion& version, TypeSystem::TypeDomain& typeDomain)
        : LibraryBase(appDomain, version), typeDomain(typeDomain), typeInfoProvider(typeDomain)
    {
    }

    const TypeSystem::TypeDomain& GetTypeDomain() const noexcept { return typeDomain; }
    const char* GetNamespace() const override { return typeDomain.GetName().c_str(); }
    ITypeInfoProvider& GetTypeInfoProvider(bool) override { return typeInfoProvider; }
    IChangeNavigator* GetChangeNavigator() override { return nullptr; }

private:
    TypeSystem::TypeDomain& typeDomain;
    TypeInfoProvider typeInfoProvider;
};

} // namespace Kiv::Plc::Commons::Meta
