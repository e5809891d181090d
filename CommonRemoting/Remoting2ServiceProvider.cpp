#include "CommonRemoting/Remoting2ServiceProvider.hpp"

#include "CommonRemoting/RemotingPlatformFactory.hpp"

#include <mutex>

namespace CommonRemoting
{

Remoting2ServiceProvider::Remoting2ServiceProvider(const char* name, bool isThreadSafe, std::uint16_t handle)
    : CRemotingServiceProviderBase(name, isThreadSafe, handle), mutex(RemotingPlatformFactory::CreateMutex())
{
}

Remoting2ServiceProvider::~Remoting2ServiceProvider() = default;

void Remoting2ServiceProvider::AddService(CreatorFunction creator, const char* serviceName)
{
    if (creator == nullptr || serviceName == nullptr)
    {
        return;
    }
    std::lock_guard lock(*this->mutex);
    this->services.push_back(Entry{creator, serviceName});
}

RemotingServiceBase* Remoting2ServiceProvider::CreateService(const char*& serviceName, RemotingServerSession&)
{
    if (serviceName == nullptr)
    {
        return nullptr;
    }
    CreatorFunction creator = nullptr;
    {
        std::lock_guard lock(*this->mutex);
        for (const Entry& entry : this->services)
        {
            if (entry.name == serviceName)
            {
                creator = entry.creator;
                serviceName = entry.name.c_str();
                break;
            }
        }
    }
    return creator != nullptr ? creator() : nullptr;
}

void Remoting2ServiceProvider::EnumerateServicesInternal(void* context, const char* providerName,
    EnumerateCallback callback)
{
    if (callback == nullptr)
    {
        return;
    }
    std::lock_guard lock(*this->mutex);
    for (const Entry& entry : this->services)
    {
        callback(context, providerName, entry.name.c_str());
    }
}

} // namespace CommonRemoting
