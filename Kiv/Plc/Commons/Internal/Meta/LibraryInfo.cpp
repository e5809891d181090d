#include "Kiv/Plc/Commons/Internal/Meta/LibraryInfo.hpp"

#include "Kiv/Enumerator.hpp"
#include "Kiv/Plc/Commons/Internal/Meta/MapEnumerator.hpp"

namespace Kiv::Plc::Commons::Internal::Meta
{

using namespace Kiv::Plc::Commons::Meta;

void LibraryInfo::AddComponent(const String& fullName, IMetaComponent& component)
{
    MetaComponentInfo info(*library, component);
    EnsureUniqueTypeIdentifiers(info);
    components.try_emplace(fullName, std::move(info));
}

void LibraryInfo::EnsureUniqueTypeIdentifiers(MetaComponentInfo& info)
{
    const auto existing = GetComponentInfoByOriginalTypeIdentifier(info.GetOriginalTypeIdentifier());
    if (existing == components.end())
    {
        return;
    }
    existing->second.UniquifyTypeIdentifier();
    info.UniquifyTypeIdentifier();
}

LibraryInfo::Components::iterator LibraryInfo::GetComponentInfoByTypeIdentifier(const TypeIdentifier& identifier)
{
    for (auto position = components.begin(); position != components.end(); ++position)
    {
        if (position->second.GetTypeIdentifier() == identifier)
        {
            return position;
        }
    }
    return components.end();
}

LibraryInfo::Components::iterator LibraryInfo::GetComponentInfoByOriginalTypeIdentifier(
    const TypeIdentifier& identifier)
{
    const String fullName = identifier.GetFullName();
    for (auto position = components.begin(); position != components.end(); ++position)
    {
        if (position->second.GetOriginalTypeIdentifier().GetFullName() == fullName)
        {
            return position;
        }
    }
    return components.end();
}

TypeInfo LibraryInfo::GetComponentTypeInfo(const TypeIdentifier& identifier)
{
    const auto position = GetComponentInfoByTypeIdentifier(identifier);
    return position != components.end() ? position->second.GetTypeInfo() : TypeInfo::Empty;
}

TypeInfo LibraryInfo::GetTypeInfo(const TypeIdentifier& identifier, bool background)
{
    TypeInfo typeInfo = GetComponentTypeInfo(identifier);
    if (typeInfo.GetDataType() == DataType::None)
    {
        return library->GetTypeInfoProvider(background).GetTypeInfo(identifier);
    }
    return typeInfo;
}

IDataInfoProvider* LibraryInfo::GetDataInfoProvider(const String& fullName, bool background)
{
    const auto position = components.find(fullName);
    return position != components.end() ? &position->second.GetDataInfoProvider(background) : nullptr;
}

namespace
{
// Hands out each component info in place.
class ComponentInfoEnumerator : public Kiv::IEnumerator<const MetaComponentInfo&>
{
public:
    explicit ComponentInfoEnumerator(const LibraryInfo::Components& components) : components(components) {}
    bool MoveNext() override
    {
        if (!started)
        {
            started = true;
            position = components.begin();
        }
        else if (position != components.end())
        {
            ++position;
        }
        return position != components.end();
    }
    const MetaComponentInfo& GetCurrent() override { return position->second; }

private:
    const LibraryInfo::Components& components;
    LibraryInfo::Components::const_iterator position;
    bool started = false;
};
} // namespace

std::shared_ptr<Kiv::IEnumerator<const MetaComponentInfo&>> LibraryInfo::GetMetaComponentInfoEnumerator() const
{
    return std::make_shared<ComponentInfoEnumerator>(components);
}

std::shared_ptr<Kiv::IEnumerator<TypeInfo>> LibraryInfo::GetComponentTypeInfoEnumerator() const
{
    return MakeMapEnumerator<TypeInfo>(components, [](const MetaComponentInfo& info) { return info.GetTypeInfo(); });
}

std::shared_ptr<Kiv::IEnumerator<DataInfo>> LibraryInfo::GetComponentDataInfoEnumerator(bool background) const
{
    return MakeMapEnumerator<DataInfo>(
        components, [background](const MetaComponentInfo& info) { return info.GetDataInfo(background); });
}

std::shared_ptr<Kiv::IEnumerator<TypeInfo>> LibraryInfo::GetTypeInfoEnumerator(bool background) const
{
    return std::make_shared<Kiv::Enumerator<TypeInfo>::Composite>(
        GetComponentTypeInfoEnumerator(), library->GetTypeInfoProvider(background).GetTypes());
}

} // namespace Kiv::Plc::Commons::Internal::Meta
