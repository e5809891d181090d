// A test-only program: a child process of the system (its own RSC and
// notification managers) that sends one payload of every payload class, or
// receives them and prints how each reads back. Its arguments are those of
// NmTestProcess (see NmTestProcessOptions); --send NAME sends the payloads
// as NAME.1, NAME.2, ..., --subscribe NAME prints what arrives below NAME.
//
// Standard output, one line each:
//   "sent N"                      the payloads were handed to the broker (N of them)
//   "ready"                       set up (and sent, with --send)
//   "payload TYPE generic=... typed=... text=..."   a received payload (PayloadSamples.hpp)
//
// SIGTERM or SIGINT ends it in order with exit code 0.
#include "Kiv/DateTime.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Tests/TestProgramEnvironment.hpp"
#include "Kiv/System/Commons/Tests/TestProgramMain.hpp"
#include "Kiv/System/Nm/Internal/NotificationManagerSetup.hpp"
#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/Nm/NotificationManager.hpp"
#include "Kiv/System/Nm/NotificationSubscriber.hpp"
#include "Kiv/System/Nm/Severity.hpp"
#include "Kiv/System/Nm/StringPayload.hpp"
#include "Kiv/System/Nm/Tests/NmTestProcess/NmTestProcessOptions.hpp"
#include "Kiv/System/NmPayload/Tests/PayloadSamples.hpp"
#include "Kiv/System/Rsc/Tests/RscManagerScope.hpp"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
using Kiv::System::Commons::Tests::TestProgramEnvironment;
using Kiv::System::Commons::Tests::TestProgramFailed;
using Kiv::System::Commons::Tests::TestProgramStopped;
using Kiv::System::Commons::Tests::WaitForStopSignal;
using Kiv::System::Nm::Notification;
using Kiv::System::Nm::NotificationManager;
using Kiv::System::Nm::NotificationSubscriber;
using Kiv::System::Nm::Internal::NotificationManagerSetup;
using Kiv::System::Nm::Tests::NmTestProcess::NmTestProcessOptions;
using Kiv::System::NmPayload::Tests::PayloadSamples;
using Kiv::System::NmPayload::Tests::ReceivedLine;
using Kiv::System::Rsc::Tests::RscManagerScope;

std::mutex outputMutex;

bool WriteLine(const std::string& line)
{
    const std::lock_guard<std::mutex> guard(outputMutex);
    return std::fputs((line + "\n").c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
}

class NotificationManagerScope
{
public:
    explicit NotificationManagerScope(const NmTestProcessOptions& options)
    {
        NotificationManagerSetup::SetupWithoutNotificationBroker(Kiv::String(options.nmSettings));
    }
    ~NotificationManagerScope()
    {
        try
        {
            NotificationManagerSetup::Dispose();
        }
        catch (const Kiv::Exception& exception)
        {
            std::fprintf(stderr, "NmPayloadTestProcess: disposing: %s\n", exception.ToString().c_str());
        }
    }
    NotificationManagerScope(const NotificationManagerScope&) = delete;
    NotificationManagerScope& operator=(const NotificationManagerScope&) = delete;
};

class PrintingSubscription
{
public:
    // A name below the subscribed one is registered first: a name with
    // nothing registered below it cannot be subscribed to once dispatching runs.
    explicit PrintingSubscription(const std::string& name)
        : below(NotificationManager::GetInstance().RegisterNotification(Kiv::String(name + ".Receiver"), "PayloadTest",
              Kiv::System::Nm::Severity::Info, Kiv::System::Nm::StringPayload::GetPayloadTypeId()))
        , subscriber(Kiv::String(name))
    {
        subscriber.Dispose();
        subscriber.NotificationReceived.Add(NotificationSubscriber::Handler(this, &PrintingSubscription::OnNotification));
        subscriber.Initialize();
    }
    PrintingSubscription(const PrintingSubscription&) = delete;
    PrintingSubscription& operator=(const PrintingSubscription&) = delete;

    void OnNotification(const Notification& notification)
    {
        std::string line;
        try
        {
            const Kiv::String typeName = NotificationManager::GetInstance().GetPayloadTypeName(notification.GetPayloadTypeId());
            line = ReceivedLine(typeName.GetStdString(), notification);
        }
        catch (const Kiv::Exception& exception)
        {
            line = "failed " + exception.GetMessage().GetStdString();
        }
        WriteLine(line);
    }

    ~PrintingSubscription() { NotificationManager::GetInstance().UnregisterNotification(below); }

private:
    Kiv::System::Nm::NotificationNameId below;
    NotificationSubscriber subscriber;
};

// Registered under prefix.1, prefix.2, ... with each sample's payload type.
std::vector<Kiv::System::Nm::NotificationNameId> SendAll(const std::string& prefix)
{
    NotificationManager& manager = NotificationManager::GetInstance();
    std::vector<Kiv::System::Nm::NotificationNameId> ids;
    int index = 0;
    for (const auto& sample : PayloadSamples())
    {
        const auto payload = sample.build();
        const auto id = manager.RegisterNotification(Kiv::String(prefix + "." + std::to_string(++index)),
            "PayloadTest", Kiv::System::Nm::Severity::Info, payload->GetId());
        ids.push_back(id);
        manager.SendNotification(id, Kiv::DateTime::GetUtcNow(), *payload);
    }
    WriteLine("sent " + std::to_string(ids.size()));
    return ids;
}

int Serve(const NmTestProcessOptions& options, const sigset_t& stopSignals)
{
    TestProgramEnvironment environment("NmPayloadTestProcessStderr");
    RscManagerScope rscManager(options);
    NotificationManagerScope notificationManager(options);
    std::vector<std::unique_ptr<PrintingSubscription>> subscriptions;
    for (const std::string& name : options.subscriptions)
    {
        subscriptions.push_back(std::make_unique<PrintingSubscription>(name));
    }
    std::vector<Kiv::System::Nm::NotificationNameId> registrations;
    if (!options.send.empty())
    {
        registrations = SendAll(options.send);
    }
    if (!WriteLine("ready"))
    {
        return TestProgramFailed;
    }
    WaitForStopSignal("NmPayloadTestProcess", stopSignals);
    subscriptions.clear();
    for (const auto id : registrations)
    {
        NotificationManager::GetInstance().UnregisterNotification(id);
    }
    return TestProgramStopped;
}

} // namespace

int main(int argc, char** argv)
{
    return Kiv::System::Commons::Tests::RunTestProgram<NmTestProcessOptions>("NmPayloadTestProcess", argc, argv, Serve);
}
