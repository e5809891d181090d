#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/IEnumerator.hpp"
#include "Kiv/Plc/Commons/Internal/Meta/LibraryInfo.hpp"
#include "Kiv/Plc/Commons/Meta/DataInfo.hpp"
#include "Kiv/Plc/Commons/Meta/IChangeNavigator.hpp"
#include "Kiv/Plc/Commons/Meta/IDataInfoProvider.hpp"
#include "Kiv/Plc/Commons/Meta/ITypeInfoProvider.hpp"
#include "Kiv/Plc/Commons/Meta/TypeIdentifier.hpp"
#include "Kiv/Plc/Commons/Meta/TypeInfo.hpp"

#include <map>
#include <memory>

namespace Kiv::System::Acf
{
class IComponent;
class ILibrary;
} // namespace Kiv::System::Acf

namespace Kiv::Plc::Commons::Internal::Meta
{

// A set of libraries (by the namespace they had when added) with their
// components. Libraries and components are referenced, never owned; missing
// entries answer null, an empty enumerator or the empty type info. Takes no
// lock: its users keep changes and walks apart.
class MetaDomainData
{
public:
    using Libraries = std::map<String, LibraryInfo>;
    using DataInfoRefs = std::shared_ptr<Kiv::IEnumerator<const Kiv::Plc::Commons::Meta::DataInfo&>>;
    using DataInfos = std::shared_ptr<Kiv::IEnumerator<Kiv::Plc::Commons::Meta::DataInfo>>;
    using TypeInfos = std::shared_ptr<Kiv::IEnumerator<Kiv::Plc::Commons::Meta::TypeInfo>>;
    using Namespaces = std::shared_ptr<Kiv::IEnumerator<String>>;

    MetaDomainData() = default;
    MetaDomainData(const MetaDomainData&) = delete;
    MetaDomainData& operator=(const MetaDomainData&) = delete;

    // A library without meta data is ignored; a namespace taken by another
    // library object fails with ArgumentException and changes nothing.
    void AddLibrary(Kiv::System::Acf::ILibrary& library);
    void RemoveLibrary(Kiv::System::Acf::ILibrary& library);
    void AddMetaLibrary(Kiv::Plc::Commons::Meta::IMetaLibrary& library);
    void RemoveMetaLibrary(Kiv::Plc::Commons::Meta::IMetaLibrary& library);
    void AddComponent(Kiv::System::Acf::ILibrary& library, Kiv::System::Acf::IComponent& component);
    void AddMetaComponent(Kiv::System::Acf::ILibrary& library, Kiv::System::Acf::IComponent& component);
    void RemoveComponent(const String& componentFullName);
    void Clear() noexcept { libraries.clear(); }

    LibraryInfo* GetLibraryInfo(const String& libraryNamespace);
    Kiv::Plc::Commons::Meta::IChangeNavigator* GetChangeNavigator(const String& libraryNamespace);
    Kiv::Plc::Commons::Meta::ITypeInfoProvider* GetTypeInfoProvider(const String& libraryNamespace, bool background);
    Kiv::Plc::Commons::Meta::IDataInfoProvider* GetDataInfoProvider(const String& componentFullName, bool background);
    DataInfoRefs GetComponentChildDataInfos(const String& componentFullName, bool background);
    DataInfos GetComponentDataInfos(bool background);
    TypeInfos GetTypeInfos(const String& libraryNamespace, bool background);
    Namespaces GetNamespaces();
    Kiv::Plc::Commons::Meta::TypeInfo GetTypeInfo(
        const Kiv::Plc::Commons::Meta::TypeIdentifier& identifier, bool background);

private:
    Libraries libraries;
};

} // namespace Kiv::Plc::Commons::Internal::Meta
