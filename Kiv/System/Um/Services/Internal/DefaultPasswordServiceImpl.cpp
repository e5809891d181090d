#include "Kiv/System/Um/Services/Internal/DefaultPasswordServiceImpl.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Um/Internal/PasswordChecker.hpp"

#include <atomic>

namespace Kiv::System::Um::Services::Internal
{
namespace
{

std::atomic<bool> passwordSet{false};

} // namespace

bool DefaultPasswordServiceImpl::SetDefaultAdminPassword(const System::Rsc::Services::RscString<128>& password)
{
    // Claimed before hashing: two concurrent hand-overs cannot both win.
    if (passwordSet.exchange(true))
    {
        throw Commons::InvalidOperationException("Default password was already set by this service!");
    }
    try
    {
        Um::Internal::PasswordChecker::SetDefaultPassword(password.ToString());
    }
    catch (...)
    {
        passwordSet = false;
        throw;
    }
    return true;
}

void DefaultPasswordServiceImpl::Reset() noexcept
{
    passwordSet = false;
}

} // namespace Kiv::System::Um::Services::Internal
