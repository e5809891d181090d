#pragma once

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"
#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/Nm/Services/Internal/INotificationDispatcherService.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::System::Nm::Tests
{

// An in-process dispatcher service that keeps a copy of every notification
// handed to it, with the name ids of the call, and lets a test wait for them.
class CollectingDispatcherService : public Services::Internal::INotificationDispatcherService
{
public:
    struct Delivery
    {
        Notification notification;
        std::vector<std::uint32_t> notificationNameIds;
    };

    void Dispatch(const Notification& notification, const std::vector<std::uint32_t>& notificationNameIds) override
    {
        if (this->onDispatch)
        {
            this->onDispatch(notification);
        }
        std::lock_guard<std::mutex> guard(this->mutex);
        this->deliveries.push_back({notification, notificationNameIds});
        this->changed.notify_all();
    }

    std::vector<Delivery> GetDeliveries() const
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        return this->deliveries;
    }

    std::vector<std::uint64_t> GetNotificationIds() const
    {
        std::vector<std::uint64_t> ids;
        for (const Delivery& delivery : this->GetDeliveries())
        {
            ids.push_back(delivery.notification.GetId().GetValue());
        }
        return ids;
    }

    // Generous: the CI machine is loaded.
    bool WaitForDeliveries(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20)) const
    {
        std::unique_lock<std::mutex> lock(this->mutex);
        return this->changed.wait_for(lock, timeout, [&] { return this->deliveries.size() >= count; });
    }

    // Runs before a delivery is recorded, on the dispatching thread; set it
    // before the service is used.
    std::function<void(const Notification&)> onDispatch;

private:
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<Delivery> deliveries;
};

// A dispatcher service whose every Dispatch fails in the given way.
class FailingDispatcherService : public Services::Internal::INotificationDispatcherService
{
public:
    enum class Failure
    {
        SystemException,
        StandardException,
        Other,
    };

    explicit FailingDispatcherService(Failure failure) : failure(failure) {}

    void Dispatch(const Notification&, const std::vector<std::uint32_t>&) override
    {
        ++this->calls;
        switch (this->failure)
        {
        case Failure::SystemException:
            throw Commons::InvalidOperationException("dispatcher process gone");
        case Failure::StandardException:
            throw std::runtime_error("dispatcher process gone");
        case Failure::Other:
            throw 42;
        }
    }

    std::atomic<int> calls{0};

private:
    const Failure failure;
};

// A gate that a dispatcher waits at until the test opens it.
class Gate
{
public:
    void Open()
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        this->open = true;
        this->changed.notify_all();
    }

    void Wait()
    {
        std::unique_lock<std::mutex> lock(this->mutex);
        this->changed.wait(lock, [this] { return this->open; });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
};

// The messages of the recorder at the given level ("ERROR", "WARN", ...).
inline std::vector<std::string> MessagesAt(
    const Commons::Diagnostics::Logging::Tests::RecordingAppender& recorder, const char* levelName)
{
    std::vector<std::string> messages;
    for (const auto& entry : recorder.GetEntries())
    {
        if (entry.levelName == levelName)
        {
            messages.push_back(entry.message);
        }
    }
    return messages;
}

inline std::size_t CountStartingWith(const std::vector<std::string>& messages, const std::string& prefix)
{
    std::size_t count = 0;
    for (const std::string& message : messages)
    {
        if (message.rfind(prefix, 0) == 0)
        {
            ++count;
        }
    }
    return count;
}

} // namespace Kiv::System::Nm::Tests
