#include "Kiv/System/Nm/Internal/NonBlockingNotificationSending/Proxy.hpp"

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Threading/ThreadSettings.hpp"

#include <cxxabi.h>

#include <chrono>
#include <exception>
#include <memory>

namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
{

using Kiv::System::Commons::Diagnostics::Logging::LogFormat;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
using Kiv::System::Commons::Threading::Thread;
using Kiv::System::Commons::Threading::ThreadSettings;

namespace
{

ThreadSettings CreateThreadSettings()
{
    ThreadSettings settings;
    settings.Name = Proxy::threadName;
    settings.Priority = 0;
    settings.CpuAffinity = 0;
    settings.StackSize = 0;
    return settings;
}

// The pause between attempts of a send: a wait on the queue that the stop of
// the queue ends.
class QueueRetryWait final : public IRetryWait
{
public:
    explicit QueueRetryWait(ThreadSafeRingBuffer<FunctionCallVariant>& queue) : queue(queue) {}

    bool WaitBeforeRetry(std::uint32_t milliseconds) override { return this->queue.WaitWhileRunning(milliseconds); }

private:
    ThreadSafeRingBuffer<FunctionCallVariant>& queue;
};

// The sending interface with the worker's gate open during each call, so that
// a destruction that waited its bound can leave a call that does not return.
class GatedSending final : public INotificationSending
{
public:
    GatedSending(INotificationSending& sending, WorkerGate::Hold& hold) : sending(sending), hold(hold) {}

    NotificationNameId RegisterNotification(const String& notificationName, const String& senderName,
        Severity severity, PayloadTypeId payloadTypeId) override
    {
        return this->hold.Outside(
            [&] { return this->sending.RegisterNotification(notificationName, senderName, severity, payloadTypeId); });
    }
    void UnregisterNotification(NotificationNameId notificationNameId) override
    {
        this->hold.Outside([&] { this->sending.UnregisterNotification(notificationNameId); });
    }
    NotificationId SendNotification(NotificationNameId notificationNameId, const DateTime& timestamp,
        const std::vector<Kiv::System::Rsc::Services::RscVariant<512>>& fields) override
    {
        return this->hold.Outside([&] { return this->sending.SendNotification(notificationNameId, timestamp, fields); });
    }
    NotificationId SendNotification(
        NotificationNameId notificationNameId, const DateTime& timestamp, const IPayload& payload) override
    {
        return this->hold.Outside(
            [&] { return this->sending.SendNotification(notificationNameId, timestamp, payload); });
    }

private:
    INotificationSending& sending;
    WorkerGate::Hold& hold;
};

// How long the destruction waits for the call in progress before it leaves it
// behind, and for the worker to be found inside that call.
constexpr std::chrono::milliseconds callInProgressWait{500};
constexpr std::chrono::milliseconds abandonWait{250};

} // namespace

Proxy::Proxy(INotificationSending& sending, std::uint32_t queueLength)
    : sending(sending),
      queue(queueLength),
      sendingThread(std::make_unique<Thread>(Thread::Runner(this, &Proxy::Worker), nullptr, CreateThreadSettings()))
{
    this->sendingThread->Start();
}

Proxy::~Proxy()
{
    // The worker leaves its wait, and a send that is being retried leaves its
    // pause, as soon as the flag is set; only a call that is inside the
    // sending interface is waited for.
    this->queue.Stop();
    if (!this->gate.WaitFinished(std::chrono::steady_clock::now() + callInProgressWait))
    {
        if (this->gate.Abandon(abandonWait))
        {
            LogFormat(log, LogLevel::Error,
                "Thread {} has not ended {} ms after the stop; left behind in the sending call in progress",
                threadName, callInProgressWait.count());
            this->gate.KeepAbandoned(std::move(this->sendingThread));
            return;
        }
        LogFormat(log, LogLevel::Error, "Thread {} has not ended {} ms after the stop; waiting for it", threadName,
            callInProgressWait.count());
    }
    if (this->sendingThread->IsJoinable())
    {
        this->sendingThread->Join();
    }
}

std::uint32_t Proxy::GetMaxQueueLength() const
{
    return this->queue.GetCapacity();
}

Future<NotificationNameId> Proxy::NonBlockingRegisterNotification(
    const String& notificationName, const String& senderName, Severity severity, PayloadTypeId payloadTypeId)
{
    return this->EnqueueCall<RegisterNotificationCall>(notificationName, senderName, severity, payloadTypeId);
}

Future<void> Proxy::NonBlockingUnregisterNotification(NotificationNameId notificationNameId)
{
    return this->EnqueueCall<UnregisterNotificationCall>(notificationNameId);
}

Future<NotificationId> Proxy::NonBlockingSendNotification(
    NotificationNameId notificationNameId, const DateTime& timestamp, const FieldList& fields)
{
    return this->EnqueueCall<SendNotificationCallRawPayload>(notificationNameId, timestamp, FieldList(fields));
}

Future<NotificationId> Proxy::NonBlockingSendNotification(
    NotificationNameId notificationNameId, const DateTime& timestamp, const IPayload& payload)
{
    // Through the virtual slot, as a derived class may add to it.
    INonBlockingNotificationSending& self = *this;
    return self.NonBlockingSendNotification(notificationNameId, timestamp, payload.GetAsRawPayloadType());
}

void Proxy::NonBlockingRegisterNotification(const String& notificationName, const String& senderName,
    Severity severity, PayloadTypeId payloadTypeId, Future<NotificationNameId> future)
{
    this->EnqueueCallWithFuture<RegisterNotificationCall>(
        std::move(future), notificationName, senderName, severity, payloadTypeId);
}

void Proxy::NonBlockingSendNotification(NotificationNameId notificationNameId, const DateTime& timestamp,
    CreatePayloadFunction createPayload, Future<NotificationId> future)
{
    this->EnqueueCallWithFuture<SendNotificationCallCreatePayloadStdFunction>(
        std::move(future), notificationNameId, timestamp, std::move(createPayload));
}

void Proxy::NonBlockingSendNotification(NotificationNameId notificationNameId, const DateTime& timestamp,
    CreatePayloadRawFunction createPayload, CreatePayloadFunctorArg argument, Future<NotificationId> future)
{
    this->EnqueueCallWithFuture<SendNotificationCallCreatePayloadRawPointer>(
        std::move(future), notificationNameId, timestamp, createPayload, std::move(argument));
}

void Proxy::NonBlockingUnregisterNotification(NotificationNameId notificationNameId, Future<void> future)
{
    this->EnqueueCallWithFuture<UnregisterNotificationCall>(std::move(future), notificationNameId);
}

// The cancellation of a thread unwinds with an exception without object, so
// the reference of its catch clause is bound to null: not a fault.
__attribute__((no_sanitize("null"))) void Proxy::Worker(void*)
{
    try
    {
        WorkerGate::Hold hold(this->gate);
        FunctionCallVariant current;
        while (this->queue.WaitAndPop(current))
        {
            // A failure of one call never ends the sending: the next call is
            // served. The call has completed its future already (FunctionCall).
            try
            {
                this->ExecuteTask(current, hold);
            }
            catch (abi::__forced_unwind&)
            {
                throw;
            }
            catch (const WorkerGate::Abandoned&)
            {
                throw;
            }
            catch (const Kiv::Exception& e)
            {
                LogFormat(log, LogLevel::Error, "Caught exception in Thread {}: {}", threadName, e.ToString());
            }
            catch (const std::exception& e)
            {
                LogFormat(log, LogLevel::Error, "Caught exception in Thread {}: {}", threadName, e.what());
            }
            catch (...)
            {
                LogFormat(log, LogLevel::Error, "Caught unknown exception in Thread {}", threadName);
            }
            // Frees what the call holds now rather than when the next one comes.
            current = FunctionCallVariant();
        }
    }
    catch (const WorkerGate::Abandoned&)
    {
        // The destruction has gone on without this thread: nothing of the
        // proxy may be touched any more.
    }
}

void Proxy::ExecuteTask(const FunctionCallVariant& call, WorkerGate::Hold& hold)
{
    QueueRetryWait retryWait(this->queue);
    GatedSending sending(this->sending, hold);
    std::visit([&sending, &retryWait](const auto& functionCall) { functionCall.Execute(sending, retryWait); }, call);
}

} // namespace Kiv::System::Nm::Internal::NonBlockingNotificationSending
