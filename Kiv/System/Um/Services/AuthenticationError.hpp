#pragma once

#include "Kiv/EnumDictionary.hpp"
#include "Kiv/EnumFlagsDictionary.hpp"

#include <cstdint>

namespace Kiv::System::Um::Services
{

// The result of every session-creating call; the numbers are wire values.
enum class AuthenticationError : std::int32_t
{
    None = 0,
    InvalidCredentials = 1,
    PenaltyDelayActive = 2,
    SessionLimitReached = 3,
    UserPasswordExpired = 4,
    TryAgainLater = 5,
};

const Kiv::EnumDictionary<AuthenticationError>& GetEnumDictionary(AuthenticationError);
KIV_ENUM_STREAM_OPERATORS(AuthenticationError)

// Flags of a channel's protection; travels as Int32.
enum class MessageSecurityMode : std::int32_t
{
    None = 0,
    Signed = 1,
    Encrypted = 2,
};

using MessageSecurityModeDictionary = Kiv::EnumFlagsDictionary<MessageSecurityMode, '|'>;
const MessageSecurityModeDictionary& GetEnumFlagsDictionary(MessageSecurityMode);
std::ostream& operator<<(std::ostream& os, MessageSecurityMode value);
// Reads the rest of the line as flags.
std::istream& operator>>(std::istream& is, MessageSecurityMode& value);

} // namespace Kiv::System::Um::Services
