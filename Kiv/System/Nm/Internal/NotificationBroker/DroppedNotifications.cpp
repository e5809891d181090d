#include "Kiv/System/Nm/Internal/NotificationBroker/DroppedNotifications.hpp"

#include <limits>

namespace Kiv::System::Nm::Internal::NotificationBroker
{

namespace
{

constexpr DroppedNotifications::Clock::rep noReport = std::numeric_limits<DroppedNotifications::Clock::rep>::min();

} // namespace

DroppedNotifications::DroppedNotifications(Clock::duration reportInterval) noexcept
    : reportInterval(reportInterval), lastReport(noReport)
{
}

std::uint64_t DroppedNotifications::OnDrop(Clock::time_point now) noexcept
{
    const std::uint64_t total = this->count.fetch_add(1) + 1;
    const Clock::rep nowTicks = now.time_since_epoch().count();
    Clock::rep last = this->lastReport.load();
    if (last != noReport && nowTicks - last < this->reportInterval.count())
    {
        return 0;
    }
    // Of the senders that find the interval over, one claims the report.
    if (!this->lastReport.compare_exchange_strong(last, nowTicks))
    {
        return 0;
    }
    return this->Cover(total);
}

std::uint64_t DroppedNotifications::TakeUnreported() noexcept
{
    return this->Cover(this->count.load());
}

std::uint64_t DroppedNotifications::Cover(std::uint64_t total) noexcept
{
    // Another report may have covered more already when this one was held up.
    std::uint64_t previous = this->reported.load();
    while (previous < total && !this->reported.compare_exchange_weak(previous, total))
    {
    }
    return previous < total ? total - previous : 0;
}

std::uint64_t DroppedNotifications::GetCount() const noexcept
{
    return this->count.load();
}

} // namespace Kiv::System::Nm::Internal::NotificationBroker
