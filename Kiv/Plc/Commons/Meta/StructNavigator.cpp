#include "Kiv/Plc/Commons/Meta/StructNavigator.hpp"

#include "Kiv/Plc/Commons/Meta/ITypeNavigator.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"

namespace Kiv::Plc::Commons::Meta
{

using Kiv::System::Commons::ArgumentException;

bool StructNavigator::Enumerator::MoveNext()
{
    if (next >= dataInfos.size())
    {
        return false;
    }
    dataInfos[next].GetDataTag().SetDataAddress(address + offsets[next]);
    ++next;
    return true;
}

StructNavigator::StructNavigator(const TypeIdentifier& identifier, ITypeNavigator& navigator, bool background)
    : identifier(identifier), navigator(navigator), background(background)
{
    const TypeInfo typeInfo = navigator.GetTypeInfo(identifier, background);
    if (!IsComplexBaseType(typeInfo.GetDataType()))
    {
        throw ArgumentException("Structure type expected");
    }
    std::vector<ChildTypeInfo> childs;
    navigator.GetChilds(identifier, childs, background);
    dataInfos.reserve(childs.size());
    offsets.reserve(childs.size());
    for (const ChildTypeInfo& child : childs)
    {
        dataInfos.emplace_back(
            DataTag(child.GetName(), nullptr, child.GetDataType(), child.GetIdentifier(), false), child.GetDimensions());
        offsets.push_back(child.GetOffset());
    }
}

std::uint32_t StructNavigator::GetOffset(const String& childName) const
{
    return navigator.GetChild(identifier, childName, background).GetOffset();
}

} // namespace Kiv::Plc::Commons::Meta
