#pragma once

#include "Kiv/System/Rsc/Services/IRscSerializable.hpp"
#include "Kiv/System/Rsc/Services/RscString.hpp"
#include "Kiv/System/Um/Services/Internal/ServiceEnums.hpp"

#include <cstdint>

namespace Kiv::System::Um::Services::Internal
{

// The rule values of the policies as they travel; the policy classes of the
// user configuration give them their meaning and checks. Zero-initialised.

class PasswordPolicyParameter : public Rsc::Services::IRscSerializable
{
public:
    static constexpr std::uint32_t GetFieldCount() noexcept { return 15; }
    void Serialize(Rsc::Services::RscWriter& writer) const override;
    void Deserialize(Rsc::Services::RscReader& reader) override;

    Rsc::Services::RscString<64> AllowedASCIISymbols;
    std::uint32_t ReusedGenerations = 0;
    std::uint32_t AllowedPasswordChanges = 0;
    PasswordPolicyInterval PasswordIntervalType = PasswordPolicyInterval::None;
    std::uint32_t PasswordIntervalCount = 0;
    bool UsernameBlocked = false;
    bool ReusedPasswordsBlocked = false;
    bool CheckBlockList = false;
    bool PasswordChangeableInInterval = false;
    std::uint32_t MinCharCount = 0;
    std::uint32_t MinASCIICount = 0;
    std::uint32_t MinMixedCharCount = 0;
    std::uint32_t MinNumberCount = 0;
    std::uint32_t MinSymbolCount = 0;
    std::uint32_t MinUnicodeCount = 0;
};

class ExpirationPolicyParameter : public Rsc::Services::IRscSerializable
{
public:
    static constexpr std::uint32_t GetFieldCount() noexcept { return 4; }
    void Serialize(Rsc::Services::RscWriter& writer) const override;
    void Deserialize(Rsc::Services::RscReader& reader) override;

    bool PolicyActive = false;
    bool LockUserActive = false;
    std::uint32_t DaysToExpiration = 0;
    std::uint32_t DaysToWarning = 0;
};

class SessionPolicyParameter : public Rsc::Services::IRscSerializable
{
public:
    static constexpr std::uint32_t GetFieldCount() noexcept { return 6; }
    void Serialize(Rsc::Services::RscWriter& writer) const override;
    void Deserialize(Rsc::Services::RscReader& reader) override;

    std::uint32_t TimeoutInitalSeconds = 0;
    std::uint32_t TimeoutIncrementSeconds = 0;
    std::uint32_t TimeoutMaximumSeconds = 0;
    std::uint32_t MaxConcurrentSessions = 0;
    std::uint32_t MaxSessionTimeMinutes = 0;
    bool IssueTimeoutToAdminUsers = false;
};

class Roleruleset : public Rsc::Services::IRscSerializable
{
public:
    static constexpr std::uint32_t GetFieldCount() noexcept { return 3; }
    void Serialize(Rsc::Services::RscWriter& writer) const override;
    void Deserialize(Rsc::Services::RscReader& reader) override;

    Rsc::Services::RscString<128> RulesetName;
    PasswordPolicyParameter PasswordPolicy;
    ExpirationPolicyParameter ExpirationPolicy;
};

} // namespace Kiv::System::Um::Services::Internal
