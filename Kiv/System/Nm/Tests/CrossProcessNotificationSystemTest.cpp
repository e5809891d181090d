// Notifications across real process boundaries: three processes of one
// system, each the test program NmTestProcess. A is the main process (IPC
// broker, notification broker, dispatching); B and C are child processes that
// reach the broker through remote services, and C's dispatcher receives its
// deliveries from A's broker thread over its dispatcher service.
#include "Kiv/System/Commons/Tests/TestProgramProcess.hpp"
#include "Kiv/System/Rsc/Tests/RscManagerTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

using ProcessRunner = Kiv::System::Commons::Tests::TestProgramProcess;
using Kiv::System::Rsc::Tests::UniqueRscName;

// One line "notification SUBSCRIPTION ID NAMEID SEVERITY TEXT" of a subscriber process.
struct Received
{
    std::string subscription;
    std::uint64_t id = 0;
    std::uint32_t nameId = 0;
    std::string severity;
    std::string text;

    bool operator==(const Received& other) const
    {
        return subscription == other.subscription && id == other.id && nameId == other.nameId &&
            severity == other.severity && text == other.text;
    }
};

std::ostream& operator<<(std::ostream& out, const Received& received)
{
    return out << received.subscription << ' ' << received.id << ' ' << received.nameId << ' ' << received.severity
               << " '" << received.text << "'";
}

std::vector<std::string> LinesOf(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(line);
    }
    return lines;
}

// The notifications that one subscription of the process printed, in arrival order.
std::vector<Received> ReceivedBy(const ProcessRunner& process, const std::string& subscription)
{
    std::vector<Received> received;
    for (const std::string& line : LinesOf(process.GetOutput()))
    {
        std::istringstream in(line);
        std::string kind;
        Received entry;
        if (!(in >> kind >> entry.subscription >> entry.id >> entry.nameId >> entry.severity) ||
            kind != "notification" || entry.subscription != subscription)
        {
            continue;
        }
        in.get();
        std::getline(in, entry.text);
        received.push_back(entry);
    }
    return received;
}

// The lines that begin with the word.
std::vector<std::string> LinesStartingWith(const ProcessRunner& process, const std::string& word)
{
    std::vector<std::string> found;
    for (const std::string& line : LinesOf(process.GetOutput()))
    {
        if (line.rfind(word + " ", 0) == 0)
        {
            found.push_back(line);
        }
    }
    return found;
}

// Reads the process's output until the condition holds or the limit passes.
// (Waiting for a second "ready" line that never comes is the runner's way of
// reading on for a while.)
bool ReadUntil(ProcessRunner& process, const std::function<bool()>& condition,
    std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= end)
        {
            return false;
        }
        const auto before = std::chrono::steady_clock::now();
        process.WaitForReady(std::chrono::milliseconds(100));
        // At the end of the output it answers at once: no busy loop.
        if (std::chrono::steady_clock::now() - before < std::chrono::milliseconds(50))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    return true;
}

class CrossProcessNotificationSystemTest : public Kiv::System::Rsc::Tests::RscManagerTestBase
{
protected:
    // Started with the system's RSC settings of this test; waits for its "ready".
    ProcessRunner& Start(const std::string& role, std::vector<std::string> arguments)
    {
        const std::string name = UniqueRscName("nm" + role);
        arguments.insert(
            arguments.begin(), {"--name", name, "--port", "0", "--settings", this->settingsPath.GetStdString()});
        auto process = std::make_unique<ProcessRunner>(
            KIV_NM_TEST_PROCESS, arguments, (this->folder / (role + ".stderr")).string());
        ProcessRunner& started = *process;
        this->processes.push_back({role, std::move(process)});
        const bool ready = started.WaitForReady();
        EXPECT_TRUE(ready) << role << ": " << started.GetErrors();
        this->allReady = this->allReady && ready;
        return started;
    }

    // SIGTERM to every process at once, then each one's end; the time until
    // the last one ended is printed and returned.
    std::chrono::milliseconds TerminateAll(const std::string& description)
    {
        const auto begin = std::chrono::steady_clock::now();
        for (auto& [role, process] : this->processes)
        {
            ::kill(process->GetPid(), SIGTERM);
        }
        for (auto& [role, process] : this->processes)
        {
            EXPECT_EQ(process->WaitForExit(), "exit 0") << role << ": " << process->GetErrors();

        }
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
        std::cout << "[ measured ] shutting down " << this->processes.size() << " processes (" << description
                  << ") took " << took.count() << " ms" << std::endl;
        return took;
    }

    void TearDown() override
    {
        this->processes.clear();
        RscManagerTestBase::TearDown();
    }

    std::vector<std::pair<std::string, std::unique_ptr<ProcessRunner>>> processes;
    // Every process started so far printed "ready".
    bool allReady = true;
};

} // namespace

TEST_F(CrossProcessNotificationSystemTest, SubscribersInTwoProcessesReceiveEachNotificationOnceInSendOrder)
{
    constexpr std::size_t Count = 100;
    // A subscribes before dispatching starts (as a starting system's components
    // do), C afterwards, when subscriptions are checked. "Test.Nm.Never" is
    // never registered: A's subscription to it is reported when dispatching
    // starts, C's is refused and reported again, each time as the broker's own
    // notification.
    ProcessRunner& a = this->Start("a",
        {"--main", "--subscribe", "Kiv.System.Nm", "--subscribe", "Test.Nm", "--subscribe", "Test.Nm.Never"});
    ProcessRunner& c = this->Start("c",
        {"--subscribe", "Kiv.System.Nm", "--subscribe", "Test.Nm", "--subscribe", "Test.Nm.Never"});
    ProcessRunner& b = this->Start(
        "b", {"--send", "Test.Nm.Ping", "--count", std::to_string(Count), "--severity", "2", "--text", "ping"});

    EXPECT_EQ(LinesStartingWith(a, "refused"), std::vector<std::string>{}) << a.GetErrors();
    EXPECT_EQ(LinesStartingWith(c, "refused"),
        std::vector<std::string>{"refused Test.Nm.Never: Invalid parameter value: 'notificationName' = "
                                 "'Test.Nm.Never': Cannot subscribe to not registered notification."});

    // B's sends, in order: every one accepted, with growing ids.
    std::vector<std::uint64_t> sentIds;
    for (const std::string& line : LinesStartingWith(b, "sent"))
    {
        std::istringstream in(line);
        std::string word;
        std::size_t index = 0;
        std::uint64_t id = 0;
        in >> word >> index >> id;
        EXPECT_EQ(index, sentIds.size() + 1) << line;
        sentIds.push_back(id);
    }
    ASSERT_EQ(sentIds.size(), Count) << b.GetOutput() << b.GetErrors();
    for (std::size_t index = 0; index < Count; ++index)
    {
        ASSERT_NE(sentIds[index], 0u) << "send " << index + 1 << " was dropped";
        if (index > 0)
        {
            ASSERT_GT(sentIds[index], sentIds[index - 1]);
        }
    }

    const auto allArrived = [&](ProcessRunner& process) {
        return ReadUntil(process, [&] { return ReceivedBy(process, "Test.Nm").size() >= Count; });
    };
    ASSERT_TRUE(allArrived(a)) << ReceivedBy(a, "Test.Nm").size() << " arrived in A\n" << a.GetErrors();
    ASSERT_TRUE(allArrived(c)) << ReceivedBy(c, "Test.Nm").size() << " arrived in C\n" << c.GetErrors();
    // Late duplicates would come right behind the last one.
    a.WaitForReady(std::chrono::milliseconds(300));
    c.WaitForReady(std::chrono::milliseconds(300));

    const std::vector<Received> inA = ReceivedBy(a, "Test.Nm");
    const std::vector<Received> inC = ReceivedBy(c, "Test.Nm");
    ASSERT_EQ(inA.size(), Count);
    ASSERT_EQ(inC.size(), Count);
    for (std::size_t index = 0; index < Count; ++index)
    {
        SCOPED_TRACE("notification " + std::to_string(index + 1));
        EXPECT_EQ(inA[index].id, sentIds[index]);
        EXPECT_EQ(inA[index].severity, "Warning");
        EXPECT_EQ(inA[index].text, "ping " + std::to_string(index + 1));
        EXPECT_NE(inA[index].nameId, 0u);
        EXPECT_EQ(inA[index].nameId, inA[0].nameId);
        EXPECT_EQ(inC[index], inA[index]);
    }

    // The broker's own notifications reach the subscribers of their prefix in both processes.
    const std::string report = "A subscriber subscribed to not registered notification name: Test.Nm.Never";
    const auto reportArrived = [&](ProcessRunner& process) {
        return ReadUntil(process, [&] {
            const auto own = ReceivedBy(process, "Kiv.System.Nm");
            return std::any_of(own.begin(), own.end(), [&](const Received& r) { return r.text == report; });
        });
    };
    EXPECT_TRUE(reportArrived(c)) << c.GetOutput() << c.GetErrors();
    EXPECT_TRUE(reportArrived(a)) << a.GetOutput() << a.GetErrors();
    for (const Received& own : ReceivedBy(c, "Kiv.System.Nm"))
    {
        EXPECT_EQ(own.severity, "Warning") << own;
        EXPECT_EQ(own.text, report) << own;
    }
    // A saw the report of the start of dispatching and the one of C's refusal.
    EXPECT_GE(ReceivedBy(a, "Kiv.System.Nm").size(), 2u) << a.GetOutput();

    this->TerminateAll("after delivery");
}

// Shutting down ends in bounded time however full the queues are. The table:
// a broker that never starts dispatching (its queue and B's non-blocking
// queue stay full, B's queue thread retries the refused send), and a
// dispatching broker held up by a slow subscriber in C.
TEST_F(CrossProcessNotificationSystemTest, ShuttingDownAllThreeEndsInBoundedTimeWithFullQueues)
{
    const std::string smallQueues = this->WriteFile("Nm.settings",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<NotificationManagerSettingsDocument schemaVersion=\"1.0\">\n"
        "  <NotificationBroker queueLength=\"4\"/>\n"
        "  <NonBlockingNotificationSendingProxy queueLength=\"4\"/>\n"
        "</NotificationManagerSettingsDocument>\n")
                                        .GetStdString();
    struct Case
    {
        const char* description;
        std::vector<std::string> a;
        std::vector<std::string> c;
        std::vector<std::string> b;
    };
    const std::vector<Case> cases{
        {"broker never dispatches, non-blocking sender",
            {"--main", "--no-dispatching", "--nm-settings", smallQueues, "--subscribe", "Test.Nm"},
            {"--nm-settings", smallQueues, "--subscribe", "Test.Nm"},
            {"--nm-settings", smallQueues, "--send", "Test.Nm.Ping", "--count", "50", "--non-blocking"}},
        {"slow subscriber, blocking sender",
            // A's early subscription puts "Test.Nm" into the name tree, so C's
            // checked one to it passes.
            {"--main", "--nm-settings", smallQueues, "--subscribe", "Test.Nm.Ping"},
            {"--nm-settings", smallQueues, "--subscribe", "Test.Nm", "--slow-ms", "300"},
            {"--nm-settings", smallQueues, "--send", "Test.Nm.Ping", "--count", "50"}},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.description);
        ProcessRunner& a = this->Start("a", entry.a);
        ProcessRunner& c = this->Start("c", entry.c);
        ProcessRunner& b = this->Start("b", entry.b);
        ASSERT_TRUE(this->allReady) << a.GetErrors() << c.GetErrors() << b.GetErrors();

        // The queues are full: some sends were refused (id 0) or not queued.
        const auto sent = LinesStartingWith(b, "sent");
        const auto queued = LinesStartingWith(b, "queued");
        const auto refused = std::count_if(sent.begin(), sent.end(), [](const std::string& line) {
            return line.size() > 2 && line.compare(line.size() - 2, 2, " 0") == 0;
        }) + std::count_if(queued.begin(), queued.end(), [](const std::string& line) {
            return line.compare(line.size() - 2, 2, " 0") == 0;
        });
        EXPECT_GT(refused, 0) << b.GetOutput();

        const auto took = this->TerminateAll(entry.description);
        // The bound the shutdown claims: a wait without a bound (a stop that
        // joins a thread stuck in a dispatcher call) fails it.
        EXPECT_LT(took, std::chrono::seconds(2));
        this->processes.clear();
    }
}
