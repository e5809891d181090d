#pragma once

#include "Kiv/System/Commons/Net/Url.hpp"
#include "Kiv/System/Rsc/Client/TimeoutInfo.hpp"

namespace Kiv::System::Rsc::Client
{

// Where a remote service manager connects to, with the time-outs that travel
// with the address. A plain value.
class ConnectionInfo
{
public:
    using Url = Kiv::System::Commons::Net::Url;

    // Infinite time-outs for a URL whose scheme is exactly "ipc", "Ipc" or
    // "IPC" (a local connection), the default ones for any other.
    explicit ConnectionInfo(const Url& url);
    ConnectionInfo(const Url& url, const TimeoutInfo& timeouts);

    const Url& GetUrl() const noexcept { return this->url; }
    const TimeoutInfo& GetTimeouts() const noexcept { return this->timeouts; }

private:
    Url url;
    TimeoutInfo timeouts;
};

} // namespace Kiv::System::Rsc::Client
