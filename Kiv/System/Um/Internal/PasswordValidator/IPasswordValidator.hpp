#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Um/Internal/UserManagerResponse.hpp"

#include <cstdint>

namespace Kiv::System::Um::Internal::PasswordValidator
{

// One rule of a password policy. Immutable after construction, so one object
// may be used from any thread.
class IPasswordValidator
{
public:
    virtual ~IPasswordValidator() = default;

    // True when the password satisfies the rule.
    virtual bool MatchesCriteria(const String& password) const = 0;
    // True for rules built for one particular user.
    virtual bool IsPersonalisedValidator() const = 0;

    UserManagerResponse GetResultCode() const noexcept { return resultCode; }
    std::uint32_t GetMinimum() const noexcept { return minimum; }

protected:
    IPasswordValidator(UserManagerResponse resultCode, std::uint32_t minimum)
        : resultCode(resultCode), minimum(minimum)
    {
    }

private:
    UserManagerResponse resultCode;
    std::uint32_t minimum;
};

} // namespace Kiv::System::Um::Internal::PasswordValidator
