#pragma once

#include <cstddef>
#include <cstdint>

namespace CommonRemoting
{

// A service as the client of a gateway addresses it once a hosting process
// has resolved it: the hosting process's provider handle and service handle.
struct ServiceId
{
    std::uint16_t serviceProviderHandle = 0;
    std::uint16_t serviceHandle = 0;

    bool operator==(const ServiceId&) const = default;

    struct Hash
    {
        std::size_t operator()(const ServiceId& id) const noexcept
        {
            return static_cast<std::size_t>(id.serviceProviderHandle ^ id.serviceHandle);
        }
    };
};

} // namespace CommonRemoting
