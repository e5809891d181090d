#pragma once

#include "CommonRemoting/ChannelInfo.hpp"

#include <cstdint>

namespace CommonRemoting
{

// How a server drives one of its listeners.
class IRemoteListener
{
public:
    virtual ~IRemoteListener() = default;

    virtual const ChannelInfo& GetChannelInfo() const = 0;
    // The last failure of the listening socket is neither none nor "would block".
    virtual bool HasError() const = 0;
    // The stream error code of the last failure of the listening socket.
    virtual std::int32_t GetLastError() const = 0;
    virtual bool Start() = 0;
    virtual void Stop() = 0;
};

} // namespace CommonRemoting
