#pragma once

#include "CommonRemoting/CRemotingServiceProviderBase.hpp"
#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Threading/Mutex.hpp"

#include <atomic>
#include <cstdint>
#include <map>

namespace CommonRemoting
{
class RemotingServerSession;
class RemotingServiceBase;
} // namespace CommonRemoting

namespace Kiv::System::Rsc::Services
{
class IRscAuthorizator;
class IRscServiceFactory;
} // namespace Kiv::System::Rsc::Services

namespace Kiv::System::Rsc::Internal::Remoting
{

// The transport's service provider for one provider name of the service
// manager: keeps the factories of the services published under that name and
// makes, for a session that asks for one of them, the generated stub wrapped
// in a stub adapter. Allocated with the transport's allocator (new/delete of
// CRemotingObject); the transport's service broker owns it once it is added.
//
// Locking: the recursive mutex guards the factories and is held while a
// factory makes a stub and during a whole enumeration; the authorizator is
// read at each creation (a pointer, swapped atomically by SetAuthorizator).
class RscServiceProviderAdapter : public CommonRemoting::CRemotingServiceProviderBase,
                                  private Kiv::System::Commons::Diagnostics::Logging::Loggable<RscServiceProviderAdapter>
{
public:
    // The factories and the authorizator are not owned.
    RscServiceProviderAdapter(const char* providerName, Kiv::System::Rsc::Services::IRscAuthorizator* authorizator,
        bool concurrentProcessing, std::uint16_t providerHandle);
    ~RscServiceProviderAdapter() override;

    // CommonRemotingException (code 0) "Service was registered yet: <name>"
    // when the name is there already; the map is left unchanged.
    void AddServiceFactory(const char* serviceName, Kiv::System::Rsc::Services::IRscServiceFactory* factory);
    // Stubs made later receive it; stubs made before keep theirs.
    void SetAuthorizator(Kiv::System::Rsc::Services::IRscAuthorizator* value) noexcept;
    Kiv::System::Rsc::Services::IRscAuthorizator* GetAuthorizator() const noexcept;

    // A new stub adapter owned by the caller, or null (unknown name: nothing
    // logged; a failing factory: logged). On success serviceName points to the
    // adapter's own copy of the name.
    CommonRemoting::RemotingServiceBase* CreateService(
        const char*& serviceName, CommonRemoting::RemotingServerSession& session) override;
    // Once per service, ascending byte-wise by name, under the mutex.
    void EnumerateServicesInternal(void* context, const char* providerName, EnumerateCallback callback) override;

private:
    // Byte-wise order of the names.
    struct ByteWiseLess
    {
        bool operator()(const String& left, const String& right) const noexcept;
    };

    std::map<String, Kiv::System::Rsc::Services::IRscServiceFactory*, ByteWiseLess> factories;
    mutable Kiv::System::Commons::Threading::Mutex mutex;
    std::atomic<Kiv::System::Rsc::Services::IRscAuthorizator*> authorizator;
};

} // namespace Kiv::System::Rsc::Internal::Remoting
