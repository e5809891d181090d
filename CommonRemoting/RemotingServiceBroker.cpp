#include "CommonRemoting/RemotingServiceBroker.hpp"

#include "CommonRemoting/CRemotingServiceProviderBase.hpp"
#include "CommonRemoting/RemotingPlatformFactory.hpp"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace CommonRemoting
{

RemotingServiceBroker::RemotingServiceBroker() : mutex(RemotingPlatformFactory::CreateMutex())
{
}

RemotingServiceBroker::~RemotingServiceBroker()
{
    // Registration does not check for a provider given twice; it is still
    // deleted once.
    std::sort(this->serviceProviders.begin(), this->serviceProviders.end());
    auto last = std::unique(this->serviceProviders.begin(), this->serviceProviders.end());
    for (auto it = this->serviceProviders.begin(); it != last; ++it)
    {
        delete *it;
    }
}

std::uint16_t RemotingServiceBroker::GetNextServiceProviderHandle()
{
    std::lock_guard lock(*this->mutex);
    // 0 means "not registered" and 1 addresses the default provider; the
    // counter never yields 1 or 2, also not when it wraps.
    if (++this->lastProviderHandle < 3)
    {
        this->lastProviderHandle = 3;
    }
    return this->lastProviderHandle;
}

std::uint16_t RemotingServiceBroker::InsertServiceProvider(std::uint16_t handle,
    CRemotingServiceProviderBase* provider, bool atEnd)
{
    if (provider == nullptr)
    {
        return 0;
    }
    std::lock_guard lock(*this->mutex);
    provider->SetHandle(handle);
    if (atEnd)
    {
        this->serviceProviders.push_back(provider);
    }
    else
    {
        this->serviceProviders.insert(this->serviceProviders.begin(), provider);
    }
    return handle;
}

std::uint16_t RemotingServiceBroker::AddServiceProvider(CRemotingServiceProviderBase* provider)
{
    if (provider == nullptr)
    {
        return 0;
    }
    std::lock_guard lock(*this->mutex);
    for (const CRemotingServiceProviderBase* registered : this->serviceProviders)
    {
        if (std::strcmp(registered->GetName(), provider->GetName()) == 0)
        {
            return 0;
        }
    }
    std::uint16_t handle = provider->GetHandle() != 0 ? provider->GetHandle() : GetNextServiceProviderHandle();
    return InsertServiceProvider(handle, provider, true);
}

std::uint16_t RemotingServiceBroker::AddServiceProvider(std::uint16_t handle, CRemotingServiceProviderBase* provider)
{
    return InsertServiceProvider(handle, provider, true);
}

std::uint16_t RemotingServiceBroker::SetDefaultServiceProvider(CRemotingServiceProviderBase* provider)
{
    std::lock_guard lock(*this->mutex);
    this->defaultServiceProvider = provider;
    InsertServiceProvider(DefaultProviderHandle, provider, true);
    return DefaultProviderHandle;
}

CRemotingServiceProviderBase* RemotingServiceBroker::GetDefaultServiceProvider()
{
    std::lock_guard lock(*this->mutex);
    return this->defaultServiceProvider;
}

CRemotingServiceProviderBase* RemotingServiceBroker::GetServiceProvider(const char* name)
{
    if (name == nullptr || name[0] == 0)
    {
        return nullptr;
    }
    std::lock_guard lock(*this->mutex);
    for (CRemotingServiceProviderBase* provider : this->serviceProviders)
    {
        if (std::strcmp(provider->GetName(), name) == 0)
        {
            return provider;
        }
    }
    return nullptr;
}

CRemotingServiceProviderBase* RemotingServiceBroker::GetServiceProvider(int handle)
{
    if (handle < 0 || handle > 0xFFFF)
    {
        return nullptr;
    }
    std::lock_guard lock(*this->mutex);
    for (CRemotingServiceProviderBase* provider : this->serviceProviders)
    {
        if (provider->GetHandle() == handle)
        {
            return provider;
        }
    }
    return nullptr;
}

} // namespace CommonRemoting
