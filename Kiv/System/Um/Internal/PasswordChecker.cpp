#include "Kiv/System/Um/Internal/PasswordChecker.hpp"

#include "Kiv/System/Um/Internal/UmHelperFunctions.hpp"

#include <mutex>

namespace Kiv::System::Um::Internal
{

namespace
{
std::mutex defaultPasswordMutex;
String defaultPasswordHash; // guarded by defaultPasswordMutex
} // namespace

String PasswordChecker::GetUserPasswordHash(const Config::ConfigUser& user)
{
    return user.GetPasswordHash();
}

bool PasswordChecker::CheckUserPassword(const Config::ConfigUser& user, const String& password)
{
    const String& hash = user.GetPasswordHash();
    if (hash.empty())
    {
        // Costs what a real check costs, so the refusal reveals nothing.
        return UmHelperFunctions::CheckDummyPasswordHash(password);
    }
    return UmHelperFunctions::CheckPasswordHash(hash, password);
}

String PasswordChecker::SetDefaultPassword(const String& password)
{
    String hash = UmHelperFunctions::GenerateSha256PasswordHash(password);
    const std::lock_guard<std::mutex> lock(defaultPasswordMutex);
    defaultPasswordHash = hash;
    return hash;
}

String PasswordChecker::GetDefaultPasswordHash()
{
    const std::lock_guard<std::mutex> lock(defaultPasswordMutex);
    return defaultPasswordHash;
}

} // namespace Kiv::System::Um::Internal
