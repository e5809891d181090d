#include "Kiv/Plc/Commons/Internal/Domain/PlcDomainData.hpp"

#include "Kiv/Plc/Commons/Services/Internal/IPlcDomainProxyComponentService.hpp"
#include "Kiv/Plc/Commons/Services/Internal/PlcDomainProxyComponentServiceProxyFactory.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"

namespace Kiv::Plc::Commons::Internal::Domain
{

using Kiv::Plc::Commons::Services::Internal::IPlcDomainProxyComponentService;
using Kiv::Plc::Commons::Services::Internal::PlcDomainProxyComponentServiceProxyFactory;

void PlcDomainData::AddComponent(const String& fullName, const PlcComponentInfo& info)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!components.emplace(fullName, info).second)
    {
        throw Kiv::System::Commons::ArgumentException("Component '{0}' was registered yet", fullName);
    }
}

bool PlcDomainData::RemoveComponent(const String& fullName)
{
    std::lock_guard<std::mutex> lock(mutex);
    serviceAdapters.erase(fullName);
    return components.erase(fullName) != 0;
}

bool PlcDomainData::TryGetComponent(const String& fullName, PlcComponentInfo& info) const
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto position = components.find(fullName);
    if (position == components.end())
    {
        return false;
    }
    info = position->second;
    return true;
}

bool PlcDomainData::ContainsComponent(const String& fullName) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return components.find(fullName) != components.end();
}

void PlcDomainData::AddServiceAdapter(const String& fullName, const ServiceAdapter& adapter)
{
    std::lock_guard<std::mutex> lock(mutex);
    serviceAdapters[fullName] = adapter;
}

PlcDomainData::ServiceAdapter PlcDomainData::GetServiceAdapter(const String& fullName) const
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto position = serviceAdapters.find(fullName);
    return position != serviceAdapters.end() ? position->second : nullptr;
}

void PlcDomainData::AddProxyService(const ProxyService& service)
{
    std::lock_guard<std::mutex> lock(mutex);
    proxyServices.push_back(service);
}

std::vector<PlcDomainData::ProxyService> PlcDomainData::GetProxyServices() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return proxyServices;
}

void PlcDomainData::InitializeProxyComponentServices(const std::vector<String>& proxyComponentNames)
{
    std::vector<ProxyService> found;
    found.reserve(proxyComponentNames.size());
    for (const String& name : proxyComponentNames)
    {
        found.push_back(Kiv::System::Rsc::ServiceManager::GetService<IPlcDomainProxyComponentService,
            PlcDomainProxyComponentServiceProxyFactory>(name.c_str()));
    }
    std::lock_guard<std::mutex> lock(mutex);
    proxyServices = std::move(found);
}

void PlcDomainData::AddConditionProvider(const String& fullName)
{
    std::lock_guard<std::mutex> lock(mutex);
    conditionProviders.push_back(fullName);
}

std::vector<String> PlcDomainData::GetConditionProviders() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return conditionProviders;
}

void PlcDomainData::ClearComponents()
{
    std::lock_guard<std::mutex> lock(mutex);
    components.clear();
    serviceAdapters.clear();
}

} // namespace Kiv::Plc::Commons::Internal::Domain
