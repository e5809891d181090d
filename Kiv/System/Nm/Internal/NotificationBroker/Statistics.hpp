#pragma once

#include <atomic>
#include <cstdint>

namespace Kiv::System::Nm::Internal::NotificationBroker
{

// The number of notifications that the broker's queue accepted. Lock-free:
// every send updates it.
class Statistics
{
public:
    Statistics() = default;

    Statistics(const Statistics&) = delete;
    Statistics& operator=(const Statistics&) = delete;

    void OnSendNotification() noexcept
    {
        this->numberOfSentNotifications.fetch_add(1, std::memory_order_seq_cst);
    }

    std::uint64_t GetNumberOfSendNotifications() const noexcept
    {
        return this->numberOfSentNotifications.load(std::memory_order_seq_cst);
    }

private:
    std::atomic<std::uint64_t> numberOfSentNotifications{0};
};

} // namespace Kiv::System::Nm::Internal::NotificationBroker
