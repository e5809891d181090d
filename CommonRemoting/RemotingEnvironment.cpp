#include "CommonRemoting/RemotingEnvironment.hpp"

#include "Kiv/System/Commons/Threading/Thread.hpp"

#include <chrono>

namespace CommonRemoting
{

std::uint64_t RemotingEnvironment::GetTickCount()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) / 1000000u;
}

void RemotingEnvironment::Sleep(std::int32_t milliseconds)
{
    if (milliseconds > 0)
    {
        Kiv::System::Commons::Threading::Thread::Sleep(static_cast<std::uint32_t>(milliseconds));
    }
}

} // namespace CommonRemoting
