#pragma once

#include <cstdint>

namespace CommonRemoting
{

// The command word of the remoting header; a response carries the request's
// number plus 1, an error response Error.
enum class RemotingCommand : std::uint16_t
{
    GetService = 0,
    InvokeService = 2,
    Error = 4,
    Connect = 7,
    Disconnect = 9,
    GetServiceExt = 11,
    GetServiceProvider = 13,
    GetServiceHandles = 15,
    IpcGetServiceProviderInfo = 64,
    IpcGetServiceInfo = 66,
    IpcRegisterServiceProvider = 68,
    IpcRegisterService = 70,
    IpcRegisterApplication = 72,
    IpcGetServiceInfo5 = 74,
    IpcGetServiceInfoExt = 76
};

} // namespace CommonRemoting
