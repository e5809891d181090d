#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Plc/Commons/Internal/Domain/PlcComponentInfo.hpp"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace Kiv::Plc::Commons::Services::Internal
{
class IPlcDomainProxyComponentService;
} // namespace Kiv::Plc::Commons::Services::Internal

namespace Kiv::Plc::Commons::Domain
{
class IPlcComponent;
} // namespace Kiv::Plc::Commons::Domain

namespace Kiv::Plc::Commons::Internal::Domain
{

// The registry part of a PLC domain. One object is shared by both domains of
// the pair (system components, condition providers, proxy processes); each
// domain has its own for its project's components.
//
// Locking: mutex guards every member but taskTickCount. Remoting threads of
// several processes register at once (the internal domain service), so
// readers get copies, never references into the containers.
class PlcDomainData
{
public:
    using ProxyService = std::shared_ptr<Kiv::Plc::Commons::Services::Internal::IPlcDomainProxyComponentService>;
    using ServiceAdapter = std::shared_ptr<Kiv::Plc::Commons::Domain::IPlcComponent>;

    // ArgumentException "Component '{0}' was registered yet" for a name
    // already present; nothing changes then.
    void AddComponent(const String& fullName, const PlcComponentInfo& info);
    bool RemoveComponent(const String& fullName);
    bool TryGetComponent(const String& fullName, PlcComponentInfo& info) const;
    bool ContainsComponent(const String& fullName) const;

    void AddServiceAdapter(const String& fullName, const ServiceAdapter& adapter);
    ServiceAdapter GetServiceAdapter(const String& fullName) const;

    void AddProxyService(const ProxyService& service);
    std::vector<ProxyService> GetProxyServices() const;
    // Looks up the proxy-component service of each named PLC domain proxy
    // component (its provider is the component's full name) and keeps them,
    // replacing the earlier ones. Errors of the service manager propagate and
    // leave the earlier services.
    void InitializeProxyComponentServices(const std::vector<String>& proxyComponentNames);

    void AddConditionProvider(const String& fullName);
    std::vector<String> GetConditionProviders() const;

    // Forgets the components and adapters (the own data of a reset domain).
    void ClearComponents();

    // Counted by the execution manager's tick; read without a lock.
    std::atomic<std::uint32_t> taskTickCount{0};

private:
    mutable std::mutex mutex;
    std::map<String, PlcComponentInfo> components;
    std::map<String, ServiceAdapter> serviceAdapters;
    std::vector<ProxyService> proxyServices;
    std::vector<String> conditionProviders;
};

} // namespace Kiv::Plc::Commons::Internal::Domain
