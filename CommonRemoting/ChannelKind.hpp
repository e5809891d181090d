#pragma once

#include <cstdint>

namespace CommonRemoting
{

// The kind of listening channel a connection arrived on.
struct ChannelKind
{
    enum Value : std::int32_t
    {
        // Only ChannelInfo::Empty carries it.
        None = 0,
        // Plain TCP and TLS listeners.
        Tcp = 1,
        // Local socket listeners.
        Ipc = 2,
    };
};

} // namespace CommonRemoting
