#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>

namespace Kiv::System::Um::Internal
{

// The code of the last refused user-management operation; each assigned
// value has a fixed message (GetUserManagerResponseMessage).
enum class UserManagerResponse : std::uint32_t
{
    NoError = 0,
    UserAlreadyExists = 1,
    UserNotFound = 2,
    UserLimitReached = 3,
    WrongOldPassword = 4,
    PasswordTooLong = 5,
    PasswordTooShort = 6,
    UserDoesNotHaveRole = 7,
    UserAlreadyHasRole = 8,
    UserroleCannotBeRemoved = 9,
    PasswordOnBlocklist = 16,
    PasswordContainsUsername = 17,
    PasswordReused = 18,
    TooFewAsciiCharacters = 19,
    TooFewMixedcaseCharacters = 20,
    TooFewNumbers = 21,
    TooFewSymbols = 22,
    PasswordChangedTooOften = 23,
    PasswordNotCompliant = 24,
    InvalidUsername = 25,
};

// The message of a code; ArgumentException "Enum-Id {0} has no message
// defined" for 10 to 15 and 26 and above.
String GetUserManagerResponseMessage(UserManagerResponse code);

} // namespace Kiv::System::Um::Internal
