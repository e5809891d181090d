#include "Kiv/System/Um.Commons/Internal/PasswordInfo.hpp"

namespace Kiv::System::Um::Commons::Internal
{

PasswordInfo::PasswordInfo() : PasswordInfo(PasswordExpirationState::Expired, 0, true) {}

PasswordInfo::PasswordInfo(PasswordExpirationState state, std::int32_t timeToExpire, bool isUsingDefaultPassword)
    : impl(std::make_unique<Impl>(state, timeToExpire, isUsingDefaultPassword))
{
}

PasswordInfo::PasswordInfo(const PasswordInfo& other) : impl(std::make_unique<Impl>(*other.impl)) {}

PasswordInfo& PasswordInfo::operator=(const PasswordInfo& other)
{
    if (this != &other)
    {
        impl = std::make_unique<Impl>(*other.impl);
    }
    return *this;
}

} // namespace Kiv::System::Um::Commons::Internal
