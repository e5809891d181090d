#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/System/Nm/Future.hpp"
#include "Kiv/System/Nm/NonBlockingNotificationRegistration3ArgumentsBuffer.hpp"
#include "Kiv/System/Nm/NonBlockingNotificationRegistration3Base.hpp"
#include "Kiv/System/Nm/NonBlockingNotificationSendingAdapter.hpp"
#include "Kiv/System/Nm/NotificationId.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"
#include "Kiv/System/Nm/NotificationRegistrationBase.hpp"
#include "Kiv/System/Nm/Severity.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

namespace Kiv::System::Nm
{

// A registration that sends TPayload notifications from real-time code
// without blocking and without allocating: a send stores only its arguments
// (TArgs, a tuple of plain values that TPayload is constructible from) into a
// slot of a pool taken at construction and queues a call that carries a
// function pointer and the slot's index; the sending thread builds the
// payload from the slot and sends it.
//
//     auto registration = manager.CreateNonBlockingNotificationRegistration3<TemperaturePayload,
//         std::tuple<double, std::int32_t>>("Plant.Oven.Temperature", "Oven", Severity::Info,
//         NotificationManager::GetDefaultArgumentsBufferCapacity());
//     const Future<NotificationId> sent = registration.SendNotificationWithTimestamp(now, 231.5, 3);
//
// A full pool, a full queue or a registration that cannot send gives an
// invalid future, never an exception, and takes no slot for good. Registering
// (at construction) blocks; the destructor queues the unregistration.
// Used by one thread at a time.
template <class TPayload, class TArgs>
class NonBlockingNotificationRegistration3
    : public NotificationRegistrationBase<NonBlockingNotificationRegistration3<TPayload, TArgs>>
{
    using Base = NotificationRegistrationBase<NonBlockingNotificationRegistration3<TPayload, TArgs>>;

public:
    using ArgumentsBuffer = NonBlockingNotificationRegistration3ArgumentsBuffer<TArgs>;
    using CreatePayloadFunctorArg = NonBlockingNotificationSendingAdapter::CreatePayloadFunctorArg;
    using FieldList = NonBlockingNotificationSendingAdapter::FieldList;

    // Registers at once (blocking) with TPayload's payload type; the failures
    // of registering pass on.
    NonBlockingNotificationRegistration3(const String& notificationName, const String& senderName, Severity severity,
        std::uint32_t capacity, std::unique_ptr<NonBlockingNotificationSendingAdapter> adapter)
        : Base(notificationName, senderName, severity),
          registration(std::move(adapter)),
          argumentsBuffer(std::make_shared<ArgumentsBuffer>(capacity))
    {
        this->registration.Register(notificationName, senderName, severity, TPayload::GetPayloadTypeId());
    }

    ~NonBlockingNotificationRegistration3() override { this->Dispose(); }

    NotificationNameId GetNotificationNameId() const override
    {
        return this->registration.GetNotificationNameIdInternal();
    }

    // Queues a TPayload built later from the values; the future shows the
    // outcome of the latest accepted send of this registration. Invalid when
    // the registration cannot send, the pool is full or the queue is full.
    template <class... Values>
    Future<NotificationId> SendNotificationWithTimestamp(const DateTime& timestamp, Values&&... values)
    {
        InsertResult insertResult;
        if (this->registration.IsReadyToSend())
        {
            insertResult = this->argumentsBuffer->Insert(TArgs(std::forward<Values>(values)...));
        }
        this->SendInserted(timestamp, insertResult);
        return this->registration.GetFutureNotificationId();
    }

    bool IsReadyToSend() const { return this->registration.IsReadyToSend(); }
    bool IsCompleted() const { return this->registration.IsCompleted(); }
    NotificationId GetLastNotificationId() const { return this->registration.GetLastNotificationId(); }

    // The payload function of a queued send, on the sending thread: the
    // TPayload built from the slot's arguments, or an empty list when the
    // buffer is not this registration's kind or the slot is not in use.
    static FieldList CreatePayload(CreatePayloadFunctorArg argument)
    {
        auto* buffer = dynamic_cast<ArgumentsBuffer*>(argument.argumentsBuffer.get());
        if (buffer == nullptr)
        {
            return FieldList();
        }
        std::optional<TArgs> arguments = buffer->Remove(argument.slotIndex);
        if (!arguments.has_value())
        {
            return FieldList();
        }
        TPayload payload = std::make_from_tuple<TPayload>(std::move(*arguments));
        return payload.GetPayload().MoveOutRawPayload();
    }

    const std::shared_ptr<ArgumentsBuffer>& GetArgumentsBuffer() const noexcept { return this->argumentsBuffer; }
    const NonBlockingNotificationRegistration3Base& GetRegistration() const noexcept { return this->registration; }

protected:
    void DisposeImpl() override { this->registration.Unregister(); }

private:
    using InsertResult = NonBlockingNotificationRegistration3ArgumentsBufferBase::InsertResult;

    // A call that the queue refused is destroyed without its payload function
    // ever running, so its slot would stay in use for the registration's
    // life: it is given back here. The state's generation tells whether the
    // call was built at all (a failure before that leaves it unchanged).
    void SendInserted(const DateTime& timestamp, InsertResult insertResult)
    {
        if (!insertResult.inserted)
        {
            this->registration.SendNotificationInternal(timestamp, this->argumentsBuffer, insertResult, &CreatePayload);
            return;
        }
        const std::uint64_t generationBefore = this->GetFutureGeneration();
        try
        {
            this->registration.SendNotificationInternal(timestamp, this->argumentsBuffer, insertResult, &CreatePayload);
        }
        catch (...)
        {
            if (this->GetFutureGeneration() == generationBefore)
            {
                this->argumentsBuffer->Remove(insertResult.slotIndex);
            }
            throw;
        }
        // Only a rejection by the full queue leaves the state invalid: an
        // accepted call marked it valid, and completing keeps that flag.
        if (!this->registration.GetFutureNotificationId().IsValid())
        {
            this->argumentsBuffer->Remove(insertResult.slotIndex);
        }
    }

    std::uint64_t GetFutureGeneration() const
    {
        return this->registration.GetFutureNotificationId().GetPImpl()->GetGeneration();
    }

    NonBlockingNotificationRegistration3Base registration;
    std::shared_ptr<ArgumentsBuffer> argumentsBuffer;
};

} // namespace Kiv::System::Nm
