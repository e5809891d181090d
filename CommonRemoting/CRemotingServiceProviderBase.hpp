#pragma once

#include "CommonRemoting/CRemotingObject.hpp"

#include <cstdint>
#include <string>

namespace CommonRemoting
{

class RemotingServerSession;
class RemotingServiceBase;
struct RemotingServiceInfo;

// A provider of services, known by a name and a 16-bit provider handle. It
// creates one service instance per session and service name, the first time a
// client asks for that service on that session; the session keeps it.
//
// The handle is set when the provider is registered with a broker (before the
// broker publishes it), the name at construction; both are read without a
// lock afterwards.
class CRemotingServiceProviderBase : public CRemotingObject
{
public:
    // Called once per service by EnumerateServicesInternal.
    using EnumerateCallback = void (*)(void* context, const char* providerName, const char* serviceName);

    // The name is copied; null counts as empty. Handle 0: not registered yet.
    CRemotingServiceProviderBase(const char* name, bool isThreadSafe, std::uint16_t handle);
    virtual ~CRemotingServiceProviderBase() = default;
    CRemotingServiceProviderBase(const CRemotingServiceProviderBase&) = delete;
    CRemotingServiceProviderBase& operator=(const CRemotingServiceProviderBase&) = delete;

    // A new instance of the named service, null when the provider has none of
    // that name. It may point serviceName to the provider's own text of the
    // name, which lives as long as the provider.
    virtual RemotingServiceBase* CreateService(const char*& serviceName, RemotingServerSession& session) = 0;
    virtual void EnumerateServicesInternal(void* context, const char* providerName, EnumerateCallback callback) = 0;

    // The session's instance of the named service of this provider, created
    // and added to the session on first use; null when there is no such service.
    RemotingServiceInfo* GetServiceInfoInternal(const char* serviceName, RemotingServerSession& session);

    // Bracket every request for a provider that is not thread-safe when it is
    // served through local end points; the base excludes nothing.
    virtual void LockProcessing() {}
    virtual void UnlockProcessing() {}

    std::uint16_t GetHandle() const noexcept { return this->handle; }
    void SetHandle(std::uint16_t value) noexcept { this->handle = value; }
    bool IsThreadSafe() const noexcept { return this->isThreadSafe; }
    // Never null; lives as long as the provider.
    const char* GetName() const noexcept { return this->name.c_str(); }

private:
    std::uint16_t handle;
    bool isThreadSafe;
    std::string name;
};

} // namespace CommonRemoting
