#include "CommonRemoting/RemotingEnvironment.hpp"

#include <cerrno>
#include <ctime>

namespace CommonRemoting
{

std::int64_t RemotingEnvironment::GetTickCount()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void RemotingEnvironment::Sleep(std::int32_t milliseconds)
{
    timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR)
    {
    }
}

} // namespace CommonRemoting
