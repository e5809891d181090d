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
#include "Kiv/AppDomain.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Nm/Internal/NotificationManagerSetup.hpp"
#include "Kiv/System/Nm/Internal/PayloadFormatter.hpp"
#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/Nm/NotificationManager.hpp"
#include "Kiv/System/Nm/NotificationRegistration.hpp"
#include "Kiv/System/Nm/NotificationSubscriber.hpp"
#include "Kiv/System/Nm/Severity.hpp"
#include "Kiv/System/Nm/StringPayload.hpp"
#include "Kiv/System/Nm/Tests/NmTestProcess/NmTestProcessOptions.hpp"
#include "Kiv/System/Rsc/RscManager.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

#include <log4cplus/consoleappender.h>
#include <log4cplus/layout.h>
#include <log4cplus/logger.h>
#include <log4cplus/loglevel.h>

#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
using Kiv::System::Commons::Diagnostics::Logging::LogManager;
using Kiv::System::Nm::Notification;
using Kiv::System::Nm::NotificationManager;
using Kiv::System::Nm::NotificationRegistration;
using Kiv::System::Nm::NotificationSubscriber;
using Kiv::System::Nm::Severity;
using Kiv::System::Nm::StringPayload;
using Kiv::System::Nm::Internal::NotificationManagerSetup;
using Kiv::System::Nm::Internal::PayloadFormatter;
using Kiv::System::Rsc::RscManager;
using Kiv::System::Nm::Tests::NmTestProcess::NmTestProcessOptions;

constexpr int ExitStopped = 0;
constexpr int ExitFailed = 1;
constexpr int ExitBadArguments = 2;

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

// Application domain, service factory and log manager, torn down in reverse
// order on every way out. Warnings and errors go to standard error; standard
// output carries only the program's own lines.
class ProcessEnvironment
{
public:
    ProcessEnvironment()
    {
        Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
        try
        {
            Kiv::System::Ve::Internal::ServiceFactory::CreateServiceFactory();
            LogManager::Create(LogLevel::Warning, nullptr, false, nullptr);
            log4cplus::SharedAppenderPtr console(new log4cplus::ConsoleAppender(true, true));
            console->setName(LOG4CPLUS_TEXT("NmTestProcessStderr"));
            console->setLayout(std::make_unique<log4cplus::PatternLayout>(LogManager::defaultLayoutPattern));
            console->setThreshold(log4cplus::WARN_LOG_LEVEL);
            log4cplus::Logger::getRoot().addAppender(console);
        }
        catch (...)
        {
            TearDown();
            throw;
        }
    }

    ~ProcessEnvironment() { TearDown(); }

    ProcessEnvironment(const ProcessEnvironment&) = delete;
    ProcessEnvironment& operator=(const ProcessEnvironment&) = delete;

private:
    static void TearDown()
    {
        LogManager::Dispose();
        Kiv::System::Ve::Internal::ServiceFactory::DisposeServiceFactory();
        Kiv::Singleton<Kiv::AppDomain>::DisposeInstance();
    }
};

class RscManagerScope
{
public:
    explicit RscManagerScope(const NmTestProcessOptions& options)
    {
        RscManager::CreateInstance(
            Kiv::String(options.name), options.port, Kiv::String(options.settings), options.mainProcess);
    }
    ~RscManagerScope() { RscManager::DisposeInstance(); }
    RscManagerScope(const RscManagerScope&) = delete;
    RscManagerScope& operator=(const RscManagerScope&) = delete;
};

// The notification machinery of the process for the scope: with the broker in
// the main process.
class NotificationManagerScope
{
public:
    explicit NotificationManagerScope(const NmTestProcessOptions& options)
    {
        try
        {
            if (options.mainProcess)
            {
                NotificationManagerSetup::SetupWithNotificationBroker(Kiv::String(options.nmSettings));
            }
            else
            {
                NotificationManagerSetup::SetupWithoutNotificationBroker(Kiv::String(options.nmSettings));
            }
        }
        catch (...)
        {
            // A broker created before the failure stays in the AppDomain otherwise.
            Dispose();
            throw;
        }
    }
    ~NotificationManagerScope() { Dispose(); }
    NotificationManagerScope(const NotificationManagerScope&) = delete;
    NotificationManagerScope& operator=(const NotificationManagerScope&) = delete;

private:
    // Reports instead of throwing: it runs on the ways out.
    static void Dispose()
    {
        try
        {
            NotificationManagerSetup::Dispose();
        }
        catch (const Kiv::Exception& exception)
        {
            std::fprintf(stderr, "NmTestProcess: disposing the notification manager: %s\n",
                exception.ToString().c_str());
        }
    }
};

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

// Until SIGTERM or SIGINT arrives; both are blocked in every thread.
void WaitForStop(const sigset_t& stopSignals)
{
    for (;;)
    {
        int signal = 0;
        const int result = ::sigwait(&stopSignals, &signal);
        if (result == 0)
        {
            return;
        }
        if (result != EINTR)
        {
            std::fprintf(stderr, "NmTestProcess: sigwait failed: %s\n", std::strerror(result));
            return;
        }
    }
}

int Serve(const NmTestProcessOptions& options, const sigset_t& stopSignals)
{
    ProcessEnvironment environment;
    RscManagerScope rscManager(options);
    NotificationManagerScope notificationManager(options);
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
        return ExitFailed;
    }
    WaitForStop(stopSignals);
    // Subscriptions and the registration end while the manager still exists.
    subscriptions.clear();
    registration.reset();
    return ExitStopped;
}
} // namespace

int main(int argc, char** argv)
{
    // Blocked before any thread exists, so every thread inherits the mask and
    // the signals reach only the sigwait of the main thread: no handler runs.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    const int masked = ::pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    if (masked != 0)
    {
        std::fprintf(stderr, "NmTestProcess: could not block the stop signals: %s\n", std::strerror(masked));
        return ExitFailed;
    }
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);

    NmTestProcessOptions options;
    std::string error;
    if (!NmTestProcessOptions::Parse(argc, argv, options, error))
    {
        std::fprintf(stderr, "NmTestProcess: %s\n%s", error.c_str(), NmTestProcessOptions::Usage());
        return ExitBadArguments;
    }
    try
    {
        const int code = Serve(options, stopSignals);
        std::fflush(stdout);
        return code;
    }
    catch (const Kiv::Exception& exception)
    {
        std::fprintf(stderr, "NmTestProcess: %s\n", exception.ToString().c_str());
    }
    catch (const std::exception& exception)
    {
        std::fprintf(stderr, "NmTestProcess: %s\n", exception.what());
    }
    catch (...)
    {
        std::fprintf(stderr, "NmTestProcess: unknown exception\n");
    }
    return ExitFailed;
}
