#pragma once

#include <cstdint>

namespace Kiv::System::Rsc::Services
{

// The 32-bit error codes of remote calls, shared with the remoting transport:
// the transport's own codes pass through unchanged, so a value need not be one
// of the names below.
enum class RscErrors : std::uint32_t
{
    None = 0,
    // General error of a service call, also an invalid string encoding.
    GeneralError = 0x2000000A,
    InvalidMethod = 0x40000003,
    ProtocolViolation = 0x40000007,
    // More array elements than protocol versions below 3 can count.
    ArrayTooLong = 0x40000009,
    NotAuthorized = 0x4000000B,
    ReceiveTimeout = 0x40001001,
    SendTimeout = 0x40001003,
    WriteError = 0x40001004,
    InvalidValueType = 0x40001005,
    ConnectionClosed = 0x40001006,
    SecurityContextNotAvailable = 0x80000002,
};

// The transport's signed code and ours name the same 32 bits.
constexpr RscErrors ToRscErrors(std::int32_t transportCode) noexcept
{
    return static_cast<RscErrors>(static_cast<std::uint32_t>(transportCode));
}

constexpr std::int32_t ToTransportCode(RscErrors code) noexcept
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(code));
}

} // namespace Kiv::System::Rsc::Services
