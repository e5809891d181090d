#pragma once

#include "Kiv/System/Rsc/Services/IRscSerializable.hpp"
#include "Kiv/System/Rsc/Services/RscString.hpp"
#include "Kiv/System/Um/Services/Internal/ServiceEnums.hpp"

#include <cstdint>

namespace Kiv::System::Um::Services::Internal
{

// The password state of one user; struct of 4 fields.
class UserPasswordInfo : public Rsc::Services::IRscSerializable
{
public:
    static constexpr std::uint32_t GetFieldCount() noexcept { return 4; }
    void Serialize(Rsc::Services::RscWriter& writer) const override;
    void Deserialize(Rsc::Services::RscReader& reader) override;

    UserPasswordState PasswordState = UserPasswordState::None;
    std::int64_t TimeToExpire = 0;
    Rsc::Services::RscString<64> UserName;
    bool IsUsingDefaultPassword = false;
};

} // namespace Kiv::System::Um::Services::Internal
