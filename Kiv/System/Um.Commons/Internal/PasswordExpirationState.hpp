#pragma once

#include <cstdint>

namespace Kiv::System::Um::Commons::Internal
{

// The state of a user's current password; no text form.
enum class PasswordExpirationState : std::uint32_t
{
    None = 0,
    Valid = 1,
    AboutToExpire = 2,
    Expired = 3,
};

} // namespace Kiv::System::Um::Commons::Internal
