#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Um/Internal/Config/ConfigUser.hpp"

namespace Kiv::System::Um::Internal
{

// Whether a password is a configured user's password, and the process's
// default password hash (the hash of the initial administrator password).
// The default hash is read and written under a lock of its own.
class PasswordChecker
{
public:
    PasswordChecker() = delete;

    // The user's own hash; empty when the user has none. The default password
    // is never handed out in a user's place.
    static String GetUserPasswordHash(const Config::ConfigUser& user);
    // False for a user without a hash of their own: such an account has no
    // password that could log it in.
    static bool CheckUserPassword(const Config::ConfigUser& user, const String& password);
    // Hashes the password with a fresh salt, keeps it as the default hash and
    // returns it.
    static String SetDefaultPassword(const String& password);
    static String GetDefaultPasswordHash();
};

} // namespace Kiv::System::Um::Internal
