#pragma once

#include "Kiv/Plc/Commons/Domain/DualDomain.hpp"
#include "Kiv/Plc/Commons/Internal/Meta/MetaDomainData.hpp"

namespace Kiv::Plc::Commons::Internal::Meta
{

// What the meta browsing services see of one domain of the pair: the data
// shared by both domains (components that outlive a PLC reset), then the
// domain's own data. Whether it is the background domain is asked of the pair
// on every call and passed to every provider and data tag it hands out.
// Enumerators walk the live maps: no change while anyone walks them.
class MetaDomain
{
public:
    using Pair = Kiv::Plc::Commons::Domain::DualDomain<MetaDomain>;

    MetaDomain(Pair& pair, MetaDomainData& sharedData) : pair(pair), sharedData(sharedData) {}
    MetaDomain(const MetaDomain&) = delete;
    MetaDomain& operator=(const MetaDomain&) = delete;

    bool IsBackground() const noexcept { return pair.IsBackground(*this); }

    void AddLibrary(Kiv::System::Acf::ILibrary& library) { ownData.AddLibrary(library); }
    void RemoveLibrary(Kiv::System::Acf::ILibrary& library) { ownData.RemoveLibrary(library); }
    void AddComponent(Kiv::System::Acf::ILibrary& library, Kiv::System::Acf::IComponent& component, bool shared);
    void RemoveComponent(const String& componentFullName) { ownData.RemoveComponent(componentFullName); }
    void ResetPlc() noexcept { ownData.Clear(); }

    Kiv::Plc::Commons::Meta::IChangeNavigator* GetChangeNavigator(const String& libraryNamespace);
    Kiv::Plc::Commons::Meta::ITypeInfoProvider* GetTypeInfoProvider(const String& libraryNamespace);
    Kiv::Plc::Commons::Meta::IDataInfoProvider* GetDataInfoProvider(const String& componentFullName);
    MetaDomainData::DataInfoRefs GetComponentChildDataInfos(const String& componentFullName);
    MetaDomainData::DataInfos GetComponentDataInfos();
    MetaDomainData::TypeInfos GetTypeInfos(const String& libraryNamespace);
    MetaDomainData::Namespaces GetNamespaces();
    Kiv::Plc::Commons::Meta::TypeInfo GetTypeInfo(const Kiv::Plc::Commons::Meta::TypeIdentifier& identifier);

    MetaDomainData& GetOwnData() noexcept { return ownData; }

private:
    Pair& pair;
    MetaDomainData& sharedData;
    MetaDomainData ownData;
};

} // namespace Kiv::Plc::Commons::Internal::Meta
