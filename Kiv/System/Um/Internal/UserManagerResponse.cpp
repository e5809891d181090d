#include "Kiv/System/Um/Internal/UserManagerResponse.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"

namespace Kiv::System::Um::Internal
{

String GetUserManagerResponseMessage(UserManagerResponse code)
{
    switch (code)
    {
    case UserManagerResponse::NoError: return "No Error found";
    case UserManagerResponse::UserAlreadyExists: return "User already exists";
    case UserManagerResponse::UserNotFound: return "User not found";
    case UserManagerResponse::UserLimitReached: return "User limit reached, at most 100 allowed";
    case UserManagerResponse::WrongOldPassword: return "Wrong old password";
    case UserManagerResponse::PasswordTooLong: return "Password is too long, at most 128 characters";
    case UserManagerResponse::PasswordTooShort: return "Password is too short";
    case UserManagerResponse::UserDoesNotHaveRole: return "User does not have the role to remove";
    case UserManagerResponse::UserAlreadyHasRole: return "User already has the role";
    case UserManagerResponse::UserroleCannotBeRemoved: return "Userrole cannot be removed from user";
    case UserManagerResponse::PasswordOnBlocklist: return "Password is on the blocklist";
    case UserManagerResponse::PasswordContainsUsername: return "Password contains the username";
    case UserManagerResponse::PasswordReused: return "Password was reused";
    case UserManagerResponse::TooFewAsciiCharacters: return "Password contains too few ASCII characters";
    case UserManagerResponse::TooFewMixedcaseCharacters: return "Password contains too few mixedcase characters";
    case UserManagerResponse::TooFewNumbers: return "Password contains too few numbers";
    case UserManagerResponse::TooFewSymbols: return "Password contains too few symbols";
    case UserManagerResponse::PasswordChangedTooOften: return "Password was changed too often";
    case UserManagerResponse::PasswordNotCompliant: return "Password does not comply with PasswordPolicy";
    case UserManagerResponse::InvalidUsername: return "Username contains invalid characters or is too long";
    }
    throw System::Commons::ArgumentException("Enum-Id {0} has no message defined", static_cast<std::uint32_t>(code));
}

} // namespace Kiv::System::Um::Internal
