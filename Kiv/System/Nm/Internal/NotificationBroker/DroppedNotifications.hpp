#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace Kiv::System::Nm::Internal::NotificationBroker
{

// Counts the notifications that the broker's full queue refused, and decides
// when a drop is reported in the log: the first drop at once, later ones at
// most once per report interval, each report carrying the drops since the
// previous one. A sender that floods a full queue thus costs one log line per
// interval; the drops after the last report are reported when the broker
// goes (TakeUnreported).
//
// Lock-free, for the send path: any number of senders count concurrently,
// and exactly one of them is told to write each report. Time is a parameter;
// the broker passes the monotonic clock's now.
class DroppedNotifications
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr Clock::duration DefaultReportInterval = std::chrono::seconds(10);

    explicit DroppedNotifications(Clock::duration reportInterval = DefaultReportInterval) noexcept;

    DroppedNotifications(const DroppedNotifications&) = delete;
    DroppedNotifications& operator=(const DroppedNotifications&) = delete;

    // Counts one drop. The number of drops the caller reports now, 0 when it
    // reports nothing.
    std::uint64_t OnDrop(Clock::time_point now) noexcept;

    // The drops that no report has covered yet, now counted as reported.
    std::uint64_t TakeUnreported() noexcept;

    // All drops so far.
    std::uint64_t GetCount() const noexcept;

private:
    // Marks the drops up to total as reported; how many were not yet.
    std::uint64_t Cover(std::uint64_t total) noexcept;

    const Clock::duration reportInterval;
    std::atomic<std::uint64_t> count{0};
    // Drops covered by the reports written so far.
    std::atomic<std::uint64_t> reported{0};
    // Time of the last report in ticks of the clock; noReport before the first.
    std::atomic<Clock::rep> lastReport;
};

} // namespace Kiv::System::Nm::Internal::NotificationBroker
