#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>

namespace Kiv::System::Um::Commons
{

// The answer of an authentication provider. Note: Success is 1, Failed 2.
enum class UmAuthenticationResult : std::uint32_t
{
    None = 0,
    Success = 1,
    Failed = 2,
    WrongPassword = 3,
    PasswordExpired = 4,
    PasswordAboutToExpire = 5,
    UserLocked = 6,
};

const Kiv::EnumDictionary<UmAuthenticationResult>& GetEnumDictionary(UmAuthenticationResult);
KIV_ENUM_STREAM_OPERATORS(UmAuthenticationResult)

} // namespace Kiv::System::Um::Commons
