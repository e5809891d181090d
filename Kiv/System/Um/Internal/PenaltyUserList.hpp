#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Um/Internal/Config/PolicyConfig/SessionPolicy.hpp"

#include <cstdint>
#include <map>
#include <mutex>

namespace Kiv::System::Um::Internal
{

// The failed-login record of one user name.
class PenaltyUser
{
public:
    static constexpr std::uint32_t FreeAttempts = 3;
    static constexpr std::int64_t LifetimeMarginMs = 900000;

    PenaltyUser(const String& userName, std::int64_t initialMs, std::int64_t incrementMs, std::int64_t maximumMs);

    const String& GetUserName() const noexcept { return userName; }
    void SetUserName(const String& name) { userName = name; }
    std::uint32_t GetFailedLoginNum() const noexcept { return failedLogins; }
    std::uint32_t GetPenaltyTime() const noexcept { return penaltyTimeMs; }
    bool HasFreeAttemptsLeft() const noexcept { return failedLogins <= FreeAttempts; }
    bool IsPenaltyTimeOver() const noexcept { return penaltyTimeMs == 0; }
    bool CanRetryLoginAgain() const noexcept { return !HasFreeAttemptsLeft() && penaltyTimeMs == 0; }
    bool IsInitalPenalty() const noexcept { return penaltyTimeMs == 0 && failedLogins == FreeAttempts + 1; }
    bool LifetimeExpired() const noexcept { return lifetimeMs <= 0; }
    void DecLifetime(std::uint32_t elapsedMs) noexcept { lifetimeMs -= elapsedMs; }
    // True when a running penalty ended now.
    bool DecPenaltyTime(std::uint32_t elapsedMs) noexcept;
    // True when a penalty started or grew.
    bool ProcessFailedLogin() noexcept;

private:
    String userName;
    std::uint32_t failedLogins = 0;
    std::uint32_t penaltyTimeMs = 0;
    std::int64_t lifetimeMs = LifetimeMarginMs;
    std::int64_t initialMs;
    std::int64_t incrementMs;
    std::int64_t maximumMs;
};

// The failed-login records of all user names, owned by session management.
// Time is a parameter: UpdateList ages the records by the elapsed time its
// caller measured. One mutex guards the records for every operation (the
// innermost lock of session management); notifications are sent after it is
// released.
//
// Records are keyed by the user name with ASCII letters folded to lower
// case: directories compare names without case, so "Admin" and "admin" must
// share one count. The table holds at most MaxRecords; a new name then
// replaces the record closest to being forgotten among those without a
// running penalty, or is not recorded when every record runs a penalty.
class PenaltyUserList : private System::Commons::Diagnostics::Logging::Loggable<PenaltyUserList>
{
public:
    static constexpr std::size_t MaxRecords = 1024;

    PenaltyUserList() = default;
    PenaltyUserList(const PenaltyUserList&) = delete;
    PenaltyUserList& operator=(const PenaltyUserList&) = delete;

    bool IsUserOnList(const String& userName) const;
    bool IsUserInPenaltyTime(const String& userName, std::uint32_t& remainingMs) const;
    void UpdatePenaltyUser(const String& userName, const Config::PolicyConfig::SessionPolicy& policy);
    void RemovePenaltyUser(const String& userName);
    void UpdateList(std::uint32_t elapsedMs);
    std::size_t Size() const;

private:
    static String Key(const String& userName);

    mutable std::mutex mutex;
    std::map<String, PenaltyUser> records; // guarded by mutex
};

} // namespace Kiv::System::Um::Internal
