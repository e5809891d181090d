#include "Kiv/System/Um/Internal/PenaltyUserList.hpp"

#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Um/Internal/UmSecurityNotifications.hpp"

#include <algorithm>
#include <vector>

namespace Kiv::System::Um::Internal
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;

PenaltyUser::PenaltyUser(const String& userName, std::int64_t initialMs, std::int64_t incrementMs, std::int64_t maximumMs)
    : userName(userName), initialMs(initialMs), incrementMs(incrementMs), maximumMs(maximumMs)
{
}

bool PenaltyUser::DecPenaltyTime(std::uint32_t elapsedMs) noexcept
{
    if (HasFreeAttemptsLeft() || penaltyTimeMs == 0)
    {
        return false;
    }
    if (elapsedMs >= penaltyTimeMs)
    {
        penaltyTimeMs = 0;
        return true;
    }
    penaltyTimeMs -= elapsedMs;
    return false;
}

bool PenaltyUser::ProcessFailedLogin() noexcept
{
    if (failedLogins < UINT32_MAX)
    {
        ++failedLogins;
    }
    if (HasFreeAttemptsLeft())
    {
        return false;
    }
    // In 64 bits: many failures must not wrap the penalty back to a short one.
    const std::int64_t steps = std::int64_t{failedLogins} - (FreeAttempts + 1);
    const std::int64_t maximum = std::min<std::int64_t>(maximumMs, UINT32_MAX);
    const std::int64_t penalty =
        incrementMs > 0 && steps > (maximum - initialMs) / incrementMs ? maximum : std::min(initialMs + incrementMs * steps, maximum);
    if (lifetimeMs <= penalty)
    {
        lifetimeMs = penalty + LifetimeMarginMs;
    }
    penaltyTimeMs = static_cast<std::uint32_t>(std::max<std::int64_t>(penalty, 0));
    return true;
}

String PenaltyUserList::Key(const String& userName)
{
    String key = userName;
    std::transform(key.begin(), key.end(), key.begin(),
        [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return key;
}

bool PenaltyUserList::IsUserOnList(const String& userName) const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return records.count(Key(userName)) != 0;
}

bool PenaltyUserList::IsUserInPenaltyTime(const String& userName, std::uint32_t& remainingMs) const
{
    remainingMs = 0;
    const std::lock_guard<std::mutex> lock(mutex);
    const auto found = records.find(Key(userName));
    if (found == records.end() || found->second.HasFreeAttemptsLeft() || found->second.GetPenaltyTime() == 0)
    {
        return false;
    }
    remainingMs = found->second.GetPenaltyTime();
    return true;
}

void PenaltyUserList::UpdatePenaltyUser(const String& userName, const Config::PolicyConfig::SessionPolicy& policy)
{
    if (!policy.IsTimeoutEnabled())
    {
        return;
    }
    bool notify = false;
    std::uint32_t count = 0;
    std::uint32_t penalty = 0;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const String key = Key(userName);
        auto found = records.find(key);
        if (found == records.end())
        {
            if (records.size() >= MaxRecords)
            {
                // Forget the idle record closest to its end; never one that
                // runs a penalty.
                auto victim = records.end();
                for (auto position = records.begin(); position != records.end(); ++position)
                {
                    if (position->second.GetPenaltyTime() == 0 &&
                        (victim == records.end() || position->second.GetFailedLoginNum() < victim->second.GetFailedLoginNum()))
                    {
                        victim = position;
                    }
                }
                if (victim == records.end())
                {
                    return;
                }
                records.erase(victim);
            }
            found = records
                        .emplace(key, PenaltyUser(userName, policy.GetTimeoutInital().count(),
                                          policy.GetTimeoutIncrement().count(), policy.GetTimeoutMaximum().count()))
                        .first;
        }
        notify = found->second.ProcessFailedLogin();
        count = found->second.GetFailedLoginNum();
        penalty = found->second.GetPenaltyTime();
    }
    if (notify)
    {
        auto& notifications = Kiv::Singleton<UmSecurityNotifications>::GetInstance();
        if (count == PenaltyUser::FreeAttempts + 1)
        {
            notifications.SendUserAddedToPenaltyListNotification(userName, penalty);
        }
        else
        {
            notifications.SendUserPenaltyTimeIncreased(userName, penalty);
        }
    }
}

void PenaltyUserList::RemovePenaltyUser(const String& userName)
{
    const std::lock_guard<std::mutex> lock(mutex);
    records.erase(Key(userName));
}

void PenaltyUserList::UpdateList(std::uint32_t elapsedMs)
{
    std::vector<String> elapsed;
    std::vector<String> retry;
    std::vector<String> removed;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        for (auto position = records.begin(); position != records.end();)
        {
            PenaltyUser& record = position->second;
            if (record.DecPenaltyTime(elapsedMs))
            {
                elapsed.push_back(record.GetUserName());
            }
            record.DecLifetime(elapsedMs);
            if (record.LifetimeExpired())
            {
                removed.push_back(record.GetUserName());
                position = records.erase(position);
                continue;
            }
            if (record.CanRetryLoginAgain())
            {
                retry.push_back(record.GetUserName());
            }
            ++position;
        }
    }
    for (const String& name : elapsed)
    {
        Kiv::Singleton<UmSecurityNotifications>::GetInstance().SendUserPenaltyTimeElapsedNotification(name);
    }
    for (const String& name : retry)
    {
        LogFormat(log, LogLevel::Debug, "Timeout of user {0} has run out and may retry", name);
    }
    for (const String& name : removed)
    {
        LogFormat(log, LogLevel::Debug, "PenaltyUser {0} was removed from list", name);
    }
}

std::size_t PenaltyUserList::Size() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return records.size();
}

} // namespace Kiv::System::Um::Internal
