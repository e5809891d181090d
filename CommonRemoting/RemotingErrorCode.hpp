#pragma once

#include <cstdint>

namespace CommonRemoting
{

// Error codes of the remoting protocol, sent in error bodies and exceptions
// and reported by aborts.
namespace RemotingErrorCode
{
inline constexpr std::int32_t NameTooLong = 0x20000003;
inline constexpr std::int32_t ClosedByTestService = 0x20000007;
inline constexpr std::int32_t InvalidArgument = 0x2000000a;
inline constexpr std::int32_t ServiceConnectionMissing = 0x2000000d;
inline constexpr std::int32_t UnexpectedData = 0x2000000f;
inline constexpr std::int32_t UnsupportedVersion = 0x40000001;
inline constexpr std::int32_t UnknownMethod = 0x40000003;
inline constexpr std::int32_t UnknownCommand = 0x40000004;
inline constexpr std::int32_t ChecksumError = 0x40000005;
inline constexpr std::int32_t ProtocolViolation = 0x40000007;
inline constexpr std::int32_t CannotSkip = 0x40000008;
inline constexpr std::int32_t ArrayTooLong = 0x40000009;
inline constexpr std::int32_t NotAuthorized = 0x4000000b;
inline constexpr std::int32_t RequestAborted = 0x40001000;
inline constexpr std::int32_t ReceiveTimeout = 0x40001001;
inline constexpr std::int32_t ReceiveError = 0x40001002;
inline constexpr std::int32_t SendTimeout = 0x40001003;
inline constexpr std::int32_t SendError = 0x40001004;
inline constexpr std::int32_t InvalidElementaryType = 0x40001005;
inline constexpr std::int32_t ConnectionClosed = 0x40001006;
inline constexpr std::int32_t InvalidSecurityToken = static_cast<std::int32_t>(0x80000005u);
} // namespace RemotingErrorCode

} // namespace CommonRemoting
