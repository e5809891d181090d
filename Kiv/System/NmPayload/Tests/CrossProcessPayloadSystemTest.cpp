// Payloads across real process boundaries: A (NmTestProcess) is the main
// process with the broker; C (NmPayloadTestProcess) subscribes and prints
// how each payload reads back, through a GenericPayload and through its own
// class; B (NmPayloadTestProcess) builds and sends one payload of every class.
#include "Kiv/System/NmPayload/Tests/NmPayloadTestSupport.hpp"
#include "Kiv/System/NmPayload/Tests/PayloadSamples.hpp"

#include "Kiv/System/Commons/Tests/TestProgramProcess.hpp"
#include "Kiv/System/Rsc/Tests/RscManagerTestSupport.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::System::NmPayload::Tests
{
namespace
{

using ProcessRunner = Kiv::System::Commons::Tests::TestProgramProcess;
using Kiv::System::Rsc::Tests::UniqueRscName;

std::vector<std::string> PayloadLines(const ProcessRunner& process)
{
    std::vector<std::string> lines;
    std::istringstream in(process.GetOutput());
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("payload ", 0) == 0 || line.rfind("failed ", 0) == 0)
        {
            lines.push_back(line);
        }
    }
    return lines;
}

class CrossProcessPayloadSystemTest : public Kiv::System::Rsc::Tests::RscManagerTestBase
{
protected:
    ProcessRunner& Start(const std::string& program, const std::string& role, std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {"--name", UniqueRscName("nmpayload" + role), "--port", "0", "--settings",
                                                this->settingsPath.GetStdString()});
        processes.push_back(
            std::make_unique<ProcessRunner>(program, arguments, (this->folder / (role + ".stderr")).string()));
        EXPECT_TRUE(processes.back()->WaitForReady()) << role << ": " << processes.back()->GetErrors();
        return *processes.back();
    }

    void TearDown() override
    {
        // Children first, the main process last.
        while (!processes.empty())
        {
            processes.pop_back();
        }
        RscManagerTestBase::TearDown();
    }

    std::vector<std::unique_ptr<ProcessRunner>> processes;
};

// The lines the receiver must print, made here from the same payloads (with
// payload type ids of this process, which the lines do not show).
std::vector<std::string> ExpectedLines()
{
    using Info = Kiv::AppDomainSingleton<Nm::INotificationManagerInfo>;
    Info::CreateInstance<NumberingNotificationManagerInfo>();
    std::vector<std::string> lines;
    for (const auto& sample : PayloadSamples())
    {
        const auto payload = sample.build();
        const Nm::Notification notification(Nm::NotificationId(1), Nm::NotificationNameId(7), DateTime::GetUtcNow(),
            Nm::Severity::Info, payload->GetId(), payload->GetAsRawPayloadType());
        lines.push_back(ReceivedLine(sample.typeName, notification));
    }
    Info::DisposeInstance();
    return lines;
}

TEST_F(CrossProcessPayloadSystemTest, EveryPayloadReadsBackFieldByFieldInAnotherProcess)
{
    Start(KIV_NM_TEST_PROCESS, "a", {"--main", "--subscribe", "Test.Payloads"});
    ProcessRunner& receiver = Start(KIV_NMPAYLOAD_TEST_PROCESS, "c", {"--subscribe", "Test.Payloads"});
    ProcessRunner& sender = Start(KIV_NMPAYLOAD_TEST_PROCESS, "b", {"--send", "Test.Payloads"});
    const std::size_t count = PayloadSamples().size();
    EXPECT_NE(sender.GetOutput().find("sent " + std::to_string(count)), std::string::npos) << sender.GetErrors();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (PayloadLines(receiver).size() < count && std::chrono::steady_clock::now() < deadline)
    {
        receiver.WaitForReady(std::chrono::milliseconds(100));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::vector<std::string> received = PayloadLines(receiver);
    ASSERT_EQ(received.size(), count) << receiver.GetOutput() << receiver.GetErrors();

    const std::vector<std::string> lines = ExpectedLines();
    for (std::size_t i = 0; i < count; ++i)
    {
        EXPECT_EQ(received[i], lines[i]);
    }
}

} // namespace
} // namespace Kiv::System::NmPayload::Tests
