#include "Kiv/System/Um.Commons/UmAuthenticationResult.hpp"

namespace Kiv::System::Um::Commons
{

const Kiv::EnumDictionary<UmAuthenticationResult>& GetEnumDictionary(UmAuthenticationResult)
{
    static const Kiv::EnumDictionary<UmAuthenticationResult> dictionary("",
        {
            {UmAuthenticationResult::None, "None"},
            {UmAuthenticationResult::Failed, "Failed"},
            {UmAuthenticationResult::Success, "Success"},
            {UmAuthenticationResult::WrongPassword, "WrongPassword"},
            {UmAuthenticationResult::PasswordExpired, "PasswordExpired"},
            {UmAuthenticationResult::PasswordAboutToExpire, "PasswordAboutToExpire"},
            {UmAuthenticationResult::UserLocked, "UserLocked"},
        });
    return dictionary;
}

} // namespace Kiv::System::Um::Commons
