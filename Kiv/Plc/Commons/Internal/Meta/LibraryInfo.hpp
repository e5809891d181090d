#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/IEnumerator.hpp"
#include "Kiv/Plc/Commons/Internal/Meta/MetaComponentInfo.hpp"
#include "Kiv/Plc/Commons/Meta/IChangeNavigator.hpp"
#include "Kiv/Plc/Commons/Meta/IMetaLibrary.hpp"
#include "Kiv/Plc/Commons/Meta/ITypeInfoProvider.hpp"

#include <map>
#include <memory>

namespace Kiv::Plc::Commons::Internal::Meta
{

// One registered library (not owned) with its components by full name.
class LibraryInfo
{
public:
    using Components = std::map<String, MetaComponentInfo>;

    explicit LibraryInfo(Kiv::Plc::Commons::Meta::IMetaLibrary& library) : library(&library) {}

    Kiv::Plc::Commons::Meta::IMetaLibrary& GetMetaLibrary() const noexcept { return *library; }
    String GetLibraryNamespace() const { return String(library->GetNamespace()); }
    Kiv::Plc::Commons::Meta::ITypeInfoProvider& GetTypeInfoProvider(bool background) const
    {
        return library->GetTypeInfoProvider(background);
    }
    Kiv::Plc::Commons::Meta::IChangeNavigator* GetChangeNavigator() const { return library->GetChangeNavigator(); }
    const Components& GetComponents() const noexcept { return components; }

    // A full name already present keeps its entry.
    void AddComponent(const String& fullName, Kiv::Plc::Commons::Meta::IMetaComponent& component);
    void RemoveComponent(const String& fullName) { components.erase(fullName); }
    // A second component of one class turns both into their bracketed form.
    void EnsureUniqueTypeIdentifiers(MetaComponentInfo& info);

    Components::iterator GetComponentInfoByTypeIdentifier(const Kiv::Plc::Commons::Meta::TypeIdentifier& identifier);
    Components::iterator GetComponentInfoByOriginalTypeIdentifier(
        const Kiv::Plc::Commons::Meta::TypeIdentifier& identifier);
    Kiv::Plc::Commons::Meta::TypeInfo GetComponentTypeInfo(const Kiv::Plc::Commons::Meta::TypeIdentifier& identifier);
    Kiv::Plc::Commons::Meta::TypeInfo GetTypeInfo(
        const Kiv::Plc::Commons::Meta::TypeIdentifier& identifier, bool background);
    Kiv::Plc::Commons::Meta::IDataInfoProvider* GetDataInfoProvider(const String& fullName, bool background);

    std::shared_ptr<Kiv::IEnumerator<const MetaComponentInfo&>> GetMetaComponentInfoEnumerator() const;
    std::shared_ptr<Kiv::IEnumerator<Kiv::Plc::Commons::Meta::TypeInfo>> GetComponentTypeInfoEnumerator() const;
    std::shared_ptr<Kiv::IEnumerator<Kiv::Plc::Commons::Meta::DataInfo>> GetComponentDataInfoEnumerator(
        bool background) const;
    // The component types, then the provider's types.
    std::shared_ptr<Kiv::IEnumerator<Kiv::Plc::Commons::Meta::TypeInfo>> GetTypeInfoEnumerator(
        bool background) const;

private:
    Kiv::Plc::Commons::Meta::IMetaLibrary* library;
    Components components;
};

} // namespace Kiv::Plc::Commons::Internal::Meta
