#pragma once

#include "Kiv/DateTime.hpp"
#include "Kiv/System/Nm/Future.hpp"
#include "Kiv/System/Nm/INotificationSending.hpp"
#include "Kiv/System/Nm/IPayload.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::System::Nm::Tests
{

using FieldList = std::vector<Kiv::System::Rsc::Services::RscVariant<512>>;

// Generous: the CI machine is loaded.
inline constexpr std::chrono::seconds generousWait{10};

// The blocking sending interface in process: records every call, answers
// sends with scripted ids (then 1000, 1001, ...), can hold every call at its
// entry until released, and can make a call throw.
class FakeNotificationSending : public INotificationSending
{
public:
    struct Call
    {
        std::string operation; // "Register", "Unregister" or "Send"
        String notificationName;
        NotificationNameId notificationNameId;
        FieldList fields;
    };

    // Runs at the entry of the operation named (after the block); may throw.
    std::function<void(const std::string& operation)> onCall;

    NotificationNameId RegisterNotification(
        const String& notificationName, const String&, Severity, PayloadTypeId) override
    {
        this->Enter({"Register", notificationName, NotificationNameId(), {}});
        return NotificationNameId(42);
    }

    void UnregisterNotification(NotificationNameId notificationNameId) override
    {
        this->Enter({"Unregister", String(), notificationNameId, {}});
    }

    NotificationId SendNotification(
        NotificationNameId notificationNameId, const DateTime&, const FieldList& fields) override
    {
        this->Enter({"Send", String(), notificationNameId, fields});
        std::lock_guard<std::mutex> guard(this->mutex);
        if (this->refuseAll)
        {
            return NotificationId();
        }
        if (!this->sendResults.empty())
        {
            const std::uint64_t result = this->sendResults.front();
            this->sendResults.pop_front();
            return NotificationId(result);
        }
        return NotificationId(this->nextId++);
    }

    NotificationId SendNotification(
        NotificationNameId notificationNameId, const DateTime& timestamp, const IPayload& payload) override
    {
        return this->SendNotification(notificationNameId, timestamp, payload.GetAsRawPayloadType());
    }

    void Block()
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        this->blocked = true;
    }

    void Release()
    {
        {
            std::lock_guard<std::mutex> guard(this->mutex);
            this->blocked = false;
        }
        this->changed.notify_all();
    }

    void ScriptSendResults(std::initializer_list<std::uint64_t> results)
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        this->sendResults.assign(results.begin(), results.end());
    }

    // Every send answers 0, as a broker whose queue stays full.
    void RefuseAll()
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        this->refuseAll = true;
    }

    // True once at least count calls have entered.
    bool WaitForCalls(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(this->mutex);
        return this->changed.wait_for(lock, generousWait, [&] { return this->calls.size() >= count; });
    }

    std::vector<Call> GetCalls()
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        return this->calls;
    }

private:
    void Enter(Call call)
    {
        std::string operation = call.operation;
        {
            std::unique_lock<std::mutex> lock(this->mutex);
            this->calls.push_back(std::move(call));
            this->changed.notify_all();
            this->changed.wait(lock, [&] { return !this->blocked; });
        }
        if (this->onCall)
        {
            this->onCall(operation);
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool blocked = false;
    bool refuseAll = false;
    std::deque<std::uint64_t> sendResults;
    std::uint64_t nextId = 1000;
    std::vector<Call> calls;
};

// Polls until the future has a value (or an exception); false after the
// generous wait.
template <class T> bool WaitForCompletion(const Future<T>& future)
{
    const auto deadline = std::chrono::steady_clock::now() + generousWait;
    while (!future.HasValue())
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline FieldList MakeFields(std::initializer_list<std::uint32_t> values)
{
    FieldList fields;
    fields.emplace_back("{0}");
    for (std::uint32_t value : values)
    {
        fields.emplace_back(value);
    }
    return fields;
}

inline DateTime SomeTimestamp()
{
    return DateTime(638000000000000000LL, DateTimeKind::Utc);
}

} // namespace Kiv::System::Nm::Tests
