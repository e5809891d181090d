#include "Kiv/Plc/Commons/Internal/Meta/MetaDomainData.hpp"

#include "Kiv/Enumerator.hpp"
#include "Kiv/Plc/Commons/Internal/Meta/MapEnumerator.hpp"
#include "Kiv/System/Acf/IComponent.hpp"
#include "Kiv/System/Acf/ILibrary.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/TypeName.hpp"

#include <typeinfo>

namespace Kiv::Plc::Commons::Internal::Meta
{

using namespace Kiv::Plc::Commons::Meta;
using Kiv::System::Commons::ArgumentException;

void MetaDomainData::AddLibrary(Kiv::System::Acf::ILibrary& library)
{
    if (auto* metaLibrary = dynamic_cast<IMetaLibrary*>(&library))
    {
        AddMetaLibrary(*metaLibrary);
    }
}

void MetaDomainData::RemoveLibrary(Kiv::System::Acf::ILibrary& library)
{
    if (auto* metaLibrary = dynamic_cast<IMetaLibrary*>(&library))
    {
        RemoveMetaLibrary(*metaLibrary);
    }
}

void MetaDomainData::AddMetaLibrary(IMetaLibrary& library)
{
    const String ns(library.GetNamespace());
    const auto position = libraries.find(ns);
    if (position == libraries.end())
    {
        libraries.emplace(ns, LibraryInfo(library));
        return;
    }
    IMetaLibrary& registered = position->second.GetMetaLibrary();
    if (&registered != &library)
    {
        throw ArgumentException("Library namespace '{0}' is yet in use by another library of type '{1}'", ns,
            Kiv::TypeName<IMetaLibrary>(typeid(registered).name(), false).GetName());
    }
}

void MetaDomainData::RemoveMetaLibrary(IMetaLibrary& library)
{
    libraries.erase(String(library.GetNamespace()));
}

void MetaDomainData::AddComponent(Kiv::System::Acf::ILibrary& library, Kiv::System::Acf::IComponent& component)
{
    AddLibrary(library);
    AddMetaComponent(library, component);
}

void MetaDomainData::AddMetaComponent(Kiv::System::Acf::ILibrary& library, Kiv::System::Acf::IComponent& component)
{
    auto* metaLibrary = dynamic_cast<IMetaLibrary*>(&library);
    auto* metaComponent = dynamic_cast<IMetaComponent*>(&component);
    if (metaLibrary == nullptr || metaComponent == nullptr)
    {
        return;
    }
    LibraryInfo* info = GetLibraryInfo(String(metaLibrary->GetNamespace()));
    if (info != nullptr)
    {
        info->AddComponent(component.GetFullName(), *metaComponent);
    }
}

void MetaDomainData::RemoveComponent(const String& componentFullName)
{
    for (auto& [ns, library] : libraries)
    {
        library.RemoveComponent(componentFullName);
    }
}

LibraryInfo* MetaDomainData::GetLibraryInfo(const String& libraryNamespace)
{
    const auto position = libraries.find(libraryNamespace);
    return position != libraries.end() ? &position->second : nullptr;
}

IChangeNavigator* MetaDomainData::GetChangeNavigator(const String& libraryNamespace)
{
    LibraryInfo* library = GetLibraryInfo(libraryNamespace);
    return library != nullptr ? library->GetChangeNavigator() : nullptr;
}

ITypeInfoProvider* MetaDomainData::GetTypeInfoProvider(const String& libraryNamespace, bool background)
{
    LibraryInfo* library = GetLibraryInfo(libraryNamespace);
    return library != nullptr ? &library->GetTypeInfoProvider(background) : nullptr;
}

IDataInfoProvider* MetaDomainData::GetDataInfoProvider(const String& componentFullName, bool background)
{
    for (auto& [ns, library] : libraries)
    {
        if (IDataInfoProvider* provider = library.GetDataInfoProvider(componentFullName, background))
        {
            return provider;
        }
    }
    return nullptr;
}

MetaDomainData::DataInfoRefs MetaDomainData::GetComponentChildDataInfos(
    const String& componentFullName, bool background)
{
    IDataInfoProvider* provider = GetDataInfoProvider(componentFullName, background);
    if (provider == nullptr)
    {
        return std::make_shared<Kiv::Enumerator<const DataInfo&>::Empty>();
    }
    return provider->GetRoots();
}

MetaDomainData::DataInfos MetaDomainData::GetComponentDataInfos(bool background)
{
    // The stack draws from the library pushed last: descending namespaces.
    auto stack = std::make_shared<Kiv::Enumerator<DataInfo>::StackComposite>();
    for (auto& [ns, library] : libraries)
    {
        stack->Push(library.GetComponentDataInfoEnumerator(background));
    }
    return stack;
}

MetaDomainData::TypeInfos MetaDomainData::GetTypeInfos(const String& libraryNamespace, bool background)
{
    LibraryInfo* library = GetLibraryInfo(libraryNamespace);
    if (library == nullptr)
    {
        return std::make_shared<Kiv::Enumerator<TypeInfo>::Empty>();
    }
    return library->GetTypeInfoEnumerator(background);
}

MetaDomainData::Namespaces MetaDomainData::GetNamespaces()
{
    return MakeMapEnumerator<String>(
        libraries, [](const LibraryInfo& library) { return library.GetLibraryNamespace(); });
}

TypeInfo MetaDomainData::GetTypeInfo(const TypeIdentifier& identifier, bool background)
{
    LibraryInfo* library = GetLibraryInfo(identifier.GetNamespace());
    return library != nullptr ? library->GetTypeInfo(identifier, background) : TypeInfo::Empty;
}

} // namespace Kiv::Plc::Commons::Internal::Meta
