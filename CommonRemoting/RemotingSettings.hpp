#pragma once

#include "CommonRemoting/ClientSettings.hpp"

#include <cstdint>

namespace CommonRemoting
{

// The process-wide timing and client settings of the library, which its hosts
// fill from their configuration before the library is set up.
class RemotingSettings
{
public:
    RemotingSettings() = default;

    // Milliseconds; copied into RemotingEnvironment::IdleTime.
    std::int32_t idleTime = 5;
    // Milliseconds; copied into RemotingEnvironment::WaitTime.
    std::int32_t waitTime = 1;

    // Whether this process speaks the IPC extensions of the protocol.
    static inline bool HasIpcSupport = true;
    // Written by the hosts during their single-threaded set-up, read afterwards.
    static inline ClientSettings clientSettings{3000};
};

} // namespace CommonRemoting
