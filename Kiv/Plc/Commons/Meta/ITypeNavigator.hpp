#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Plc/Commons/Meta/ChildTypeInfo.hpp"
#include "Kiv/Plc/Commons/Meta/TypeIdentifier.hpp"
#include "Kiv/Plc/Commons/Meta/TypeInfo.hpp"

#include <vector>

namespace Kiv::Plc::Commons::Meta
{

// How data infos and navigators reach types. background asks for the types of
// the program being loaded by a download change instead of the running one.
class ITypeNavigator
{
public:
    virtual ~ITypeNavigator() = default;

    virtual TypeInfo GetTypeInfo(const TypeIdentifier& identifier, bool background) = 0;
    virtual void GetChilds(const TypeIdentifier& identifier, std::vector<ChildTypeInfo>& childs, bool background) = 0;
    virtual ChildTypeInfo GetChild(const TypeIdentifier& identifier, const String& childName, bool background) = 0;
};

} // namespace Kiv::Plc::Commons::Meta
