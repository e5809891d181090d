#include "Kiv/System/Rsc/Client/ConnectionInfo.hpp"

namespace Kiv::System::Rsc::Client
{

namespace
{

bool IsIpcScheme(const String& scheme)
{
    return scheme == "ipc" || scheme == "Ipc" || scheme == "IPC";
}

} // namespace

ConnectionInfo::ConnectionInfo(const Url& url)
    : url(url), timeouts(IsIpcScheme(url.scheme) ? TimeoutInfo::Infinite : TimeoutInfo::Default)
{
}

ConnectionInfo::ConnectionInfo(const Url& url, const TimeoutInfo& timeouts) : url(url), timeouts(timeouts) {}

} // namespace Kiv::System::Rsc::Client
