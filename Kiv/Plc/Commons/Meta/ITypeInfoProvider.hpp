#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/IEnumerator.hpp"
#include "Kiv/Plc/Commons/Meta/ChildInfo.hpp"
#include "Kiv/Plc/Commons/Meta/ChildTypeInfo.hpp"
#include "Kiv/Plc/Commons/Meta/TypeIdentifier.hpp"
#include "Kiv/Plc/Commons/Meta/TypeInfo.hpp"

#include <memory>

namespace Kiv::Plc::Commons::Meta
{

// The types of one library. Missing types and children give the empty values.
class ITypeInfoProvider
{
public:
    using TypeInfoEnumerator = std::shared_ptr<Kiv::IEnumerator<TypeInfo>>;
    using ChildTypeInfoEnumerator = std::shared_ptr<Kiv::IEnumerator<ChildTypeInfo>>;

    virtual ~ITypeInfoProvider() = default;

    virtual TypeInfoEnumerator GetTypes() = 0;
    virtual ChildTypeInfoEnumerator GetChilds(const TypeIdentifier& type) = 0;
    virtual TypeInfo GetTypeInfo(const TypeIdentifier& typeId) = 0;
    virtual ChildInfo GetChildInfo(const TypeIdentifier& type, const String& childName) = 0;
    virtual ChildTypeInfo GetChildTypeInfo(const TypeIdentifier& type, const String& childName) = 0;
};

} // namespace Kiv::Plc::Commons::Meta
