#pragma once

#include "CommonRemoting/CRemotingObject.hpp"
#include "CommonRemoting/RemotingMutexBase.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace CommonRemoting
{

class CRemotingServiceProviderBase;

// The registry of a server's service providers, by name and by 16-bit handle.
// Handle 1 addresses the default provider; handles that the broker hands out
// itself count from 3 (the IPC broker of the main process normally hands them
// out and they are given to AddServiceProvider with the provider).
//
// Owns its providers: they live until the broker is destroyed, so the raw
// pointers that the look-ups return stay valid while the server runs.
// Locking: providers are registered while the process publishes its services,
// which can overlap with connections that look them up; the list and the
// handle counter are guarded by the broker's mutex.
class RemotingServiceBroker : public CRemotingObject
{
public:
    static constexpr std::uint16_t DefaultProviderHandle = 1;

    RemotingServiceBroker();
    // Deletes every registered provider.
    virtual ~RemotingServiceBroker();
    RemotingServiceBroker(const RemotingServiceBroker&) = delete;
    RemotingServiceBroker& operator=(const RemotingServiceBroker&) = delete;

    // 3, 4, 5, ... (16-bit wrap).
    std::uint16_t GetNextServiceProviderHandle();
    // Stores the handle in the provider and registers it at the end (atEnd) or
    // at the front, without any check; returns the handle. The broker owns it
    // from here on; a null provider is ignored (result 0).
    std::uint16_t InsertServiceProvider(std::uint16_t handle, CRemotingServiceProviderBase* provider, bool atEnd);
    // 0 for a null provider or one whose name is registered already (nothing
    // changes, the caller keeps it); otherwise registers it at the end under
    // its own handle, or the next counted handle when that is 0, and returns
    // the handle used.
    std::uint16_t AddServiceProvider(CRemotingServiceProviderBase* provider);
    // Registers at the end under the given handle, without any check.
    std::uint16_t AddServiceProvider(std::uint16_t handle, CRemotingServiceProviderBase* provider);
    // Remembers the provider as default and registers it under handle 1; returns 1.
    std::uint16_t SetDefaultServiceProvider(CRemotingServiceProviderBase* provider);
    CRemotingServiceProviderBase* GetDefaultServiceProvider();
    // The first provider, in registration order, of that name (byte-wise);
    // null for a null or empty name and when there is none.
    CRemotingServiceProviderBase* GetServiceProvider(const char* name);
    // The first provider with that handle; a value outside 0..65535 never matches.
    CRemotingServiceProviderBase* GetServiceProvider(int handle);

private:
    std::shared_ptr<RemotingMutexBase> mutex;
    // Guarded by mutex.
    std::uint16_t lastProviderHandle = 2;
    CRemotingServiceProviderBase* defaultServiceProvider = nullptr;
    std::vector<CRemotingServiceProviderBase*> serviceProviders;
};

} // namespace CommonRemoting
