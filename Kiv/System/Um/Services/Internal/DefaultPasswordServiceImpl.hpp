#pragma once

#include "Kiv/System/Um/Services/Internal/IDefaultPasswordService.hpp"

namespace Kiv::System::Um::Services::Internal
{

// Takes the device's default administrator password once per life of user
// management: the text up to its first zero byte becomes the default
// password, of which only the hash is kept. A second hand-over raises
// InvalidOperationException "Default password was already set by this
// service!". The password is never logged.
class DefaultPasswordServiceImpl : public IDefaultPasswordService
{
public:
    static constexpr const char* serviceName = "Kiv.System.Um.Services.Internal.IDefaultPasswordService";

    DefaultPasswordServiceImpl() = default;
    ~DefaultPasswordServiceImpl() override = default;

    bool SetDefaultAdminPassword(const System::Rsc::Services::RscString<128>& password) override;

    // A new life of user management (its component's disposal; tests).
    static void Reset() noexcept;
};

} // namespace Kiv::System::Um::Services::Internal
