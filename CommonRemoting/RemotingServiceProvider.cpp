#include "CommonRemoting/RemotingServiceProvider.hpp"

#include "CommonRemoting/CommonRemotingException.hpp"
#include "CommonRemoting/IServiceFactory.hpp"
#include "CommonRemoting/IServiceStub.hpp"
#include "CommonRemoting/RemotingPlatformFactory.hpp"
#include "CommonRemoting/RemotingServiceStubAdapter.hpp"

#include <mutex>

namespace CommonRemoting
{

RemotingServiceProvider::RemotingServiceProvider(const char* name, bool isThreadSafe, std::uint16_t handle)
    : CRemotingServiceProviderBase(name, isThreadSafe, handle), mutex(RemotingPlatformFactory::CreateMutex())
{
}

RemotingServiceProvider::~RemotingServiceProvider() = default;

void RemotingServiceProvider::AddServiceFactory(const char* serviceName, IServiceFactory* factory)
{
    if (serviceName == nullptr || factory == nullptr)
    {
        throw CommonRemotingException("Service factory registered without a name or a factory");
    }
    std::lock_guard lock(*this->mutex);
    if (!this->factories.emplace(serviceName, factory).second)
    {
        throw CommonRemotingException(std::string("Service was registered yet: ") + serviceName);
    }
}

RemotingServiceBase* RemotingServiceProvider::CreateService(const char*& serviceName, RemotingServerSession&)
{
    if (serviceName == nullptr)
    {
        return nullptr;
    }
    IServiceFactory* factory = nullptr;
    {
        std::lock_guard lock(*this->mutex);
        auto found = this->factories.find(serviceName);
        if (found == this->factories.end())
        {
            return nullptr;
        }
        serviceName = found->first.c_str();
        factory = found->second;
    }
    std::unique_ptr<IServiceStub> stub(factory->CreateServiceStub());
    if (stub == nullptr)
    {
        return nullptr;
    }
    auto* service = new RemotingServiceStubAdapter(stub.get());
    stub.release();
    return service;
}

void RemotingServiceProvider::EnumerateServicesInternal(void* context, const char* providerName,
    EnumerateCallback callback)
{
    if (callback == nullptr)
    {
        return;
    }
    std::lock_guard lock(*this->mutex);
    for (const auto& entry : this->factories)
    {
        callback(context, providerName, entry.first.c_str());
    }
}

} // namespace CommonRemoting
