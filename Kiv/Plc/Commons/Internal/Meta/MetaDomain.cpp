#include "Kiv/Plc/Commons/Internal/Meta/MetaDomain.hpp"

#include "Kiv/Enumerator.hpp"

namespace Kiv::Plc::Commons::Internal::Meta
{

using namespace Kiv::Plc::Commons::Meta;

void MetaDomain::AddComponent(
    Kiv::System::Acf::ILibrary& library, Kiv::System::Acf::IComponent& component, bool shared)
{
    (shared ? sharedData : ownData).AddComponent(library, component);
}

IChangeNavigator* MetaDomain::GetChangeNavigator(const String& libraryNamespace)
{
    IChangeNavigator* navigator = sharedData.GetChangeNavigator(libraryNamespace);
    return navigator != nullptr ? navigator : ownData.GetChangeNavigator(libraryNamespace);
}

ITypeInfoProvider* MetaDomain::GetTypeInfoProvider(const String& libraryNamespace)
{
    const bool background = IsBackground();
    ITypeInfoProvider* provider = sharedData.GetTypeInfoProvider(libraryNamespace, background);
    return provider != nullptr ? provider : ownData.GetTypeInfoProvider(libraryNamespace, background);
}

IDataInfoProvider* MetaDomain::GetDataInfoProvider(const String& componentFullName)
{
    const bool background = IsBackground();
    IDataInfoProvider* provider = sharedData.GetDataInfoProvider(componentFullName, background);
    return provider != nullptr ? provider : ownData.GetDataInfoProvider(componentFullName, background);
}

MetaDomainData::DataInfoRefs MetaDomain::GetComponentChildDataInfos(const String& componentFullName)
{
    const bool background = IsBackground();
    return std::make_shared<Kiv::Enumerator<const DataInfo&>::Composite>(
        sharedData.GetComponentChildDataInfos(componentFullName, background),
        ownData.GetComponentChildDataInfos(componentFullName, background));
}

MetaDomainData::DataInfos MetaDomain::GetComponentDataInfos()
{
    const bool background = IsBackground();
    return std::make_shared<Kiv::Enumerator<DataInfo>::Composite>(
        sharedData.GetComponentDataInfos(background), ownData.GetComponentDataInfos(background));
}

MetaDomainData::TypeInfos MetaDomain::GetTypeInfos(const String& libraryNamespace)
{
    const bool background = IsBackground();
    return std::make_shared<Kiv::Enumerator<TypeInfo>::Composite>(
        sharedData.GetTypeInfos(libraryNamespace, background), ownData.GetTypeInfos(libraryNamespace, background));
}

MetaDomainData::Namespaces MetaDomain::GetNamespaces()
{
    return std::make_shared<Kiv::Enumerator<String>::Composite>(sharedData.GetNamespaces(), ownData.GetNamespaces());
}

TypeInfo MetaDomain::GetTypeInfo(const TypeIdentifier& identifier)
{
    const bool background = IsBackground();
    TypeInfo typeInfo = sharedData.GetTypeInfo(identifier, background);
    if (typeInfo.GetDataType() == DataType::None)
    {
        return ownData.GetTypeInfo(identifier, background);
    }
    return typeInfo;
}

} // namespace Kiv::Plc::Commons::Internal::Meta
