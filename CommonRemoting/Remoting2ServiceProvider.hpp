#pragma once

#include "CommonRemoting/CRemotingServiceProviderBase.hpp"
#include "CommonRemoting/RemotingMutexBase.hpp"

#include <list>
#include <memory>
#include <string>

namespace CommonRemoting
{

// A provider over plain creator functions, by service name, in the order
// added; the first entry of a name wins. Services may be added while sessions
// create instances: the list is guarded by the provider's mutex.
class Remoting2ServiceProvider : public CRemotingServiceProviderBase
{
public:
    using CreatorFunction = RemotingServiceBase* (*)();

    Remoting2ServiceProvider(const char* name, bool isThreadSafe, std::uint16_t handle);
    ~Remoting2ServiceProvider() override;

    // The name is copied; a null creator or name is ignored.
    void AddService(CreatorFunction creator, const char* serviceName);

    RemotingServiceBase* CreateService(const char*& serviceName, RemotingServerSession& session) override;
    // In the order added.
    void EnumerateServicesInternal(void* context, const char* providerName, EnumerateCallback callback) override;

private:
    struct Entry
    {
        CreatorFunction creator;
        std::string name;
    };

    std::shared_ptr<RemotingMutexBase> mutex;
    // Guarded by mutex. A list, so that a name's text stays where it is while
    // the provider lives and sessions may point at it.
    std::list<Entry> services;
};

} // namespace CommonRemoting
