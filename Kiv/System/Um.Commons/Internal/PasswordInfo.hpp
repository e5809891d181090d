#pragma once

#include "Kiv/System/Um.Commons/Internal/PasswordExpirationState.hpp"

#include <cstdint>
#include <memory>

namespace Kiv::System::Um::Commons::Internal
{

// The password state of one user as the user manager reports it.
class PasswordInfo
{
public:
    class Impl
    {
    public:
        Impl(PasswordExpirationState state, std::int32_t timeToExpire, bool isUsingDefaultPassword)
            : state(state), timeToExpire(timeToExpire), isUsingDefaultPassword(isUsingDefaultPassword)
        {
        }
        bool GetIsUsingDefaultPassword() const noexcept { return isUsingDefaultPassword; }
        void SetIsUsingDefaultPassword(bool value) noexcept { isUsingDefaultPassword = value; }

        PasswordExpirationState state;
        // Hours while AboutToExpire, 0 otherwise.
        std::int32_t timeToExpire;
        bool isUsingDefaultPassword;
    };

public:
    // Expired, 0 hours, default password.
    PasswordInfo();
    PasswordInfo(PasswordExpirationState state, std::int32_t timeToExpire, bool isUsingDefaultPassword);
    PasswordInfo(const PasswordInfo& other);
    PasswordInfo(PasswordInfo&& other) noexcept = default;
    PasswordInfo& operator=(const PasswordInfo& other);
    PasswordInfo& operator=(PasswordInfo&& other) noexcept = default;
    ~PasswordInfo() = default;

    PasswordExpirationState GetPasswordExpirationState() const noexcept { return impl->state; }
    std::int32_t GetSetTimeToExpire() const noexcept { return impl->timeToExpire; }
    bool GetIsUsingDefaultPassword() const noexcept { return impl->isUsingDefaultPassword; }
    void SetPasswordExpirationState(PasswordExpirationState state) noexcept { impl->state = state; }
    void SetTimeToExpire(std::int32_t hours) noexcept { impl->timeToExpire = hours; }
    void SetIsUsingDefaultPassword(bool value) noexcept { impl->isUsingDefaultPassword = value; }
    Impl& GetImpl() noexcept { return *impl; }
    const Impl& GetImpl() const noexcept { return *impl; }

private:
    std::unique_ptr<Impl> impl;
};

} // namespace Kiv::System::Um::Commons::Internal
