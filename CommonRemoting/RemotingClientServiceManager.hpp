#pragma once

namespace CommonRemoting
{

// Kept for the hosts that name it; the client side needs no state of its own.
class RemotingClientServiceManager
{
public:
    RemotingClientServiceManager() = default;
};

} // namespace CommonRemoting
