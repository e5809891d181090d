#pragma once

#include "CommonRemoting/CRemotingServiceProviderBase.hpp"
#include "CommonRemoting/RemotingMutexBase.hpp"

#include <map>
#include <memory>
#include <string>

namespace CommonRemoting
{

class IServiceFactory;

// A provider over service factories, by service name; every instance it
// creates is the factory's stub in a RemotingServiceStubAdapter. The remote
// service call manager registers its services this way.
//
// Locking: factories are added while the process publishes its services, which
// can overlap with sessions that create instances, so the map is guarded by
// the provider's mutex. The factories are not owned.
class RemotingServiceProvider : public CRemotingServiceProviderBase
{
public:
    RemotingServiceProvider(const char* name, bool isThreadSafe, std::uint16_t handle);
    ~RemotingServiceProvider() override;

    // Throws CommonRemotingException "Service was registered yet: <name>" when
    // the name is taken (the map is unchanged), and for a null name or factory.
    void AddServiceFactory(const char* serviceName, IServiceFactory* factory);

    RemotingServiceBase* CreateService(const char*& serviceName, RemotingServerSession& session) override;
    // In ascending byte order of the names.
    void EnumerateServicesInternal(void* context, const char* providerName, EnumerateCallback callback) override;

private:
    std::shared_ptr<RemotingMutexBase> mutex;
    // Guarded by mutex. Node-based: a name's text stays where it is while the
    // provider lives, so sessions may point at it.
    std::map<std::string, IServiceFactory*> factories;
};

} // namespace CommonRemoting
