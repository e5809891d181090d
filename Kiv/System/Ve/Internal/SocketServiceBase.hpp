#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/ISocketService.hpp"
#include "Kiv/System/Ve/Internal/ServiceObjectBase.hpp"
#include "Kiv/System/Ve/ServiceType.hpp"

namespace Kiv::System::Ve::Internal
{

// The platform-independent part of the socket service: the socket layer's
// start-up hook, which the factory calls once when it is created.
class SocketServiceBase : public ISocketService, public ServiceObjectBase
{
public:
    SocketServiceBase(const Kiv::BasicString<char>& name, ServiceType serviceType, bool isRegistered)
        : ServiceObjectBase(name, serviceType, isRegistered)
    {
    }
    ~SocketServiceBase() override = default;

    static void Startup();
};

} // namespace Kiv::System::Ve::Internal
