// A test-only program: a process of the system with its own RSC manager and
// notification manager, so that tests see notifications cross real process
// boundaries. As the main process it hosts the IPC broker and the
// notification broker and starts dispatching; every process can subscribe to
// names and print what arrives, or register a name with a string payload and
// send (see NmTestProcessOptions for the arguments).
//
// Standard output, one line each:
//   "refused NAME: MESSAGE"                   a subscription the broker refused
//   "registered NAME NAMEID"                  the registration of --send
//   "sent I ID"                               the I-th send and the broker's notification id (0: dropped)
//   "queued I VALID"                          the I-th non-blocking send (VALID 0: the queue was full)
//   "ready"                                   set up (and sent, with --send)
//   "notification SUBSCRIPTION ID NAMEID SEVERITY TEXT"   a received notification
//   "received NANOSECONDS TEXT"               the same with --stamp: the steady clock at its arrival
//
// SIGTERM or SIGINT ends it in order (subscriptions and registration ended,
// notification manager disposed, RSC manager disposed, environment) with exit
// code 0; bad arguments end it with 2, a failed set-up with 1. It also ends
// (as on SIGTERM) when the thread that started it ends.
#include "Kiv/DateTime.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Tests/TestProgramEnvironment.hpp"
#include "Kiv/System/Commons/Tests/TestProgramMain.hpp"
#include "Kiv/System/Nm/Internal/NotificationManagerSetup.hpp"
#include "Kiv/System/Nm/Internal/PayloadFormatter.hpp"
#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/Nm/NotificationManager.hpp"
#include "Kiv/System/Nm/NotificationRegistration.hpp"
#include "Kiv/System/Nm/NotificationSubscriber.hpp"
#include "Kiv/System/Nm/Severity.hpp"
#include "Kiv/System/Nm/StringPayload.hpp"
#include "Kiv/System/Nm/Tests/NmTestProcess/NmTestProcessOptions.hpp"
#include "Kiv/System/Nm/Tests/NotificationManagerScope.hpp"
#include "Kiv/System/Rsc/Tests/RscManagerScope.hpp"

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Kiv::System::Commons::Tests::TestProgramEnvironment;
using Kiv::System::Commons::Tests::TestProgramFailed;
using Kiv::System::Commons::Tests::TestProgramStopped;
using Kiv::System::Commons::Tests::WaitForStopSignal;
using Kiv::System::Nm::Notification;
using Kiv::System::Nm::NotificationManager;
using Kiv::System::Nm::NotificationRegistration;
using Kiv::System::Nm::NotificationSubscriber;
using Kiv::System::Nm::Severity;
using Kiv::System::Nm::StringPayload;
using Kiv::System::Nm::Internal::NotificationManagerSetup;
using Kiv::System::Nm::Internal::PayloadFormatter;
using Kiv::System::Rsc::Tests::RscManagerScope;
using Kiv::System::Nm::Tests::NmTestProcess::NmTestProcessOptions;
using Kiv::System::Nm::Tests::NotificationManagerScope;

// Lines come from the main thread and from the delivering threads; each line
// leaves whole and at once.
std::mutex outputMutex;

bool WriteLine(const std::string& line)
{
    const std::lock_guard<std::mutex> guard(outputMutex);
    return std::fputs((line + "\n").c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
}

std::string MessageOf(const Kiv::Exception& exception)
{
    return exception.GetMessage().GetStdString();
}

// One subscription whose notifications become lines of standard output.
class PrintingSubscription
{
public:
    PrintingSubscription(const std::string& notificationName, const NmTestProcessOptions& options)
        : notificationName(notificationName), slowMilliseconds(options.slowMilliseconds), stamp(options.stamp),
          subscriber(Kiv::String(notificationName))
    {
        // The handler is attached while not subscribed: a delivery that runs
        // on another thread meets no half-changed event, and the subscribing
        // (under the dispatcher's lock) orders the change before it.
        this->subscriber.Dispose();
        this->subscriber.NotificationReceived.Add(
            NotificationSubscriber::Handler(this, &PrintingSubscription::OnNotification));
        this->subscriber.Initialize();
    }

    PrintingSubscription(const PrintingSubscription&) = delete;
    PrintingSubscription& operator=(const PrintingSubscription&) = delete;

    void OnNotification(const Notification& notification)
    {
        const auto arrived = std::chrono::steady_clock::now().time_since_epoch();
        std::ostringstream line;
        if (this->stamp)
        {
            line << "received " << std::chrono::duration_cast<std::chrono::nanoseconds>(arrived).count() << ' '
                 << PayloadFormatter(notification.GetPayload()).ToString().GetStdString();
        }
        else
        {
            line << "notification " << this->notificationName << ' ' << notification.GetId().GetValue() << ' '
                 << notification.GetNotificationNameId().GetValue() << ' ' << notification.GetSeverity() << ' '
                 << PayloadFormatter(notification.GetPayload()).ToString().GetStdString();
        }
        WriteLine(line.str());
        if (this->slowMilliseconds != 0)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(this->slowMilliseconds));
        }
    }

private:
    std::string notificationName;
    std::uint32_t slowMilliseconds;
    bool stamp;
    NotificationSubscriber subscriber;
};

std::vector<std::unique_ptr<PrintingSubscription>> Subscribe(const NmTestProcessOptions& options)
{
    std::vector<std::unique_ptr<PrintingSubscription>> subscriptions;
    for (const std::string& name : options.subscriptions)
    {
        try
        {
            subscriptions.push_back(std::make_unique<PrintingSubscription>(name, options));
        }
        catch (const Kiv::Exception& exception)
        {
            WriteLine("refused " + name + ": " + MessageOf(exception));
        }
    }
    return subscriptions;
}

std::unique_ptr<NotificationRegistration<StringPayload>> RegisterAndSend(const NmTestProcessOptions& options)
{
    NotificationManager& manager = NotificationManager::GetInstance();
    auto registration = std::make_unique<NotificationRegistration<StringPayload>>(Kiv::String(options.send),
        Kiv::String(options.name), static_cast<Severity>(options.severity), manager);
    WriteLine("registered " + options.send + " " + std::to_string(registration->GetNotificationNameId().GetValue()));
    for (std::uint32_t index = 1; index <= options.count; ++index)
    {
        const StringPayload payload(Kiv::String(options.text + " " + std::to_string(index)));
        if (options.nonBlocking)
        {
            const auto future = manager.NonBlockingSendNotification(
                registration->GetNotificationNameId(), Kiv::DateTime::GetUtcNow(), payload);
            WriteLine("queued " + std::to_string(index) + " " + (future.IsValid() ? "1" : "0"));
        }
        else
        {
            const auto id = manager.SendNotification(
                registration->GetNotificationNameId(), Kiv::DateTime::GetUtcNow(), payload);
            WriteLine("sent " + std::to_string(index) + " " + std::to_string(id.GetValue()));
        }
    }
    return registration;
}

int Serve(const NmTestProcessOptions& options, const sigset_t& stopSignals)
{
    TestProgramEnvironment environment("NmTestProcessStderr");
    RscManagerScope rscManager(options);
    NotificationManagerScope notificationManager(
        options.mainProcess, Kiv::String(options.nmSettings), "NmTestProcess");
    // Subscribed before dispatching starts, as the components of a starting system do.
    auto subscriptions = Subscribe(options);
    if (options.mainProcess && !options.noDispatching)
    {
        NotificationManagerSetup::StartDispatching();
    }
    std::unique_ptr<NotificationRegistration<StringPayload>> registration;
    if (!options.send.empty())
    {
        registration = RegisterAndSend(options);
    }
    if (!WriteLine("ready"))
    {
        std::fprintf(stderr, "NmTestProcess: could not write to standard output\n");
        return TestProgramFailed;
    }
    WaitForStopSignal("NmTestProcess", stopSignals);
    // Subscriptions and the registration end while the manager still exists.
    subscriptions.clear();
    registration.reset();
    return TestProgramStopped;
}
} // namespace

int main(int argc, char** argv)
{
    return Kiv::System::Commons::Tests::RunTestProgram<NmTestProcessOptions>("NmTestProcess", argc, argv, Serve);
}
