// The trace-saving trigger against a session daemon of the test's own: the
// output of a normal and of a snapshot session is saved after the delay, and
// a session stopped for the saving is tracing again afterwards.
#include "Kiv/System/Commons/Diagnostics/TraceController.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"
#include "Kiv/System/Commons/Tests/TraceDelayTimerThread.hpp"
#include "Kiv/System/Ve/Tests/LttngTestEnvironment.hpp"
#include "Kiv/System/Ve/Tests/ThreadObservation.hpp"

namespace
{

using Kiv::System::Commons::Diagnostics::TraceController;
using Kiv::System::Commons::Diagnostics::Tests::DelayTimerThreadExists;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
using Kiv::System::Commons::Diagnostics::Logging::LogManager;
using Kiv::System::Commons::Diagnostics::Logging::Tests::LogManagerTestBase;
using Kiv::System::Ve::Tests::LttngTestEnvironment;
using Kiv::System::Ve::Tests::WaitUntilTrue;
namespace fs = std::filesystem;

class TraceControllerSystemTest : public LogManagerTestBase
{
protected:
    void SetUp() override
    {
        LogManagerTestBase::SetUp();
        LogManager::Create(LogLevel::Debug, nullptr, false, nullptr);
        this->recorder = AddRecorder();
        this->lttng = std::make_unique<LttngTestEnvironment>();
    }

    void TearDown() override
    {
        Kiv::Singleton<TraceController>::DisposeInstance();
        this->lttng.reset();
        LogManagerTestBase::TearDown();
    }

    bool StartDaemon()
    {
        std::string reason;
        if (!this->lttng->StartDaemon(reason))
        {
            [&reason] { GTEST_SKIP() << reason; }();
            return false;
        }
        return true;
    }

    bool Logged(const std::string& message) const
    {
        for (const std::string& logged : this->recorder->GetMessages())
        {
            if (logged == message)
            {
                return true;
            }
        }
        return false;
    }

    // The saved copies of a file of that name below the saving directory.
    std::size_t SavedCopies(const std::string& fileName) const
    {
        std::size_t count = 0;
        // The saver may change the tree while it is walked.
        std::error_code error;
        for (fs::recursive_directory_iterator it(this->lttng->GetHome() / "saved", error), end; !error && it != end;
             it.increment(error))
        {
            count += it->path().filename() == fileName ? 1 : 0;
        }
        return count;
    }

    Recorder recorder;
    std::unique_ptr<LttngTestEnvironment> lttng;
};

TEST_F(TraceControllerSystemTest, SavesANormalSessionAfterTheDelayAndStartsItAgain)
{
    if (!this->StartDaemon())
    {
        return;
    }
    const std::string output = *this->lttng / "out";
    ASSERT_EQ(0, LttngTestEnvironment::Lttng({"create", "kiv-trigger", "--output=" + output}));
    ASSERT_EQ(0, LttngTestEnvironment::Lttng({"enable-event", "-u", "-a", "-s", "kiv-trigger"}));
    ASSERT_EQ(0, LttngTestEnvironment::Lttng({"start", "kiv-trigger"}));
    // No application traces here: the output holds what the test puts there.
    fs::create_directories(output);
    std::ofstream(fs::path(output) / "marker") << "trace";

    TraceController& controller = Kiv::Singleton<TraceController>::CreateInstance();
    EXPECT_TRUE(controller.IsSessionDaemonAlive());
    EXPECT_TRUE(controller.IsSessionLoaded("kiv-trigger"));
    controller.SetTracesSavingConfigs("kiv-trigger", *this->lttng / "saved/", 100, 500);

    const auto triggered = std::chrono::steady_clock::now();
    ASSERT_TRUE(controller.TriggerSavingTraceOutputs(true));
    const std::string saved = "Traces Saving Trigger - Successfully saved trace output for session kiv-trigger";
    // Lower bound only: no saving before the delay.
    while (!this->Logged(saved) && std::chrono::steady_clock::now() - triggered < std::chrono::milliseconds(450))
    {
        EXPECT_EQ(0u, this->SavedCopies("marker"));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(WaitUntilTrue([&] { return this->Logged(saved); }, std::chrono::seconds(60)));
    EXPECT_GE(std::chrono::steady_clock::now() - triggered, std::chrono::milliseconds(500));
    EXPECT_EQ(1u, this->SavedCopies("marker"));
    EXPECT_TRUE(this->Logged("Traces Saving Trigger - Stopping Session kiv-trigger"));
    ASSERT_TRUE(WaitUntilTrue([] { return !DelayTimerThreadExists(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(this->Logged("Traces Saving Trigger - Starting Session kiv-trigger"));
    EXPECT_TRUE(controller.IsSessionEnabled("kiv-trigger"));
}

TEST_F(TraceControllerSystemTest, RecordsAndSavesASnapshot)
{
    if (!this->StartDaemon())
    {
        return;
    }
    // Inside the saving directory, where the saver may clear it for the
    // snapshot and delete it once copied.
    const std::string output = *this->lttng / "saved/snapshot-out";
    ASSERT_EQ(0, LttngTestEnvironment::Lttng({"create", "kiv-snap", "--snapshot", "--output=" + output}));
    ASSERT_EQ(0, LttngTestEnvironment::Lttng({"enable-event", "-u", "-a", "-s", "kiv-snap"}));
    ASSERT_EQ(0, LttngTestEnvironment::Lttng({"start", "kiv-snap"}));

    TraceController& controller = Kiv::Singleton<TraceController>::CreateInstance();
    controller.SetTracesSavingConfigs("kiv-snap", *this->lttng / "saved/", 100, 0);
    ASSERT_TRUE(controller.TriggerSavingTraceOutputs(false));
    ASSERT_TRUE(WaitUntilTrue([] { return !DelayTimerThreadExists(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(WaitUntilTrue(
        [&] {
            return this->Logged("Traces Saving Trigger - Successfully saved trace output for session kiv-snap");
        },
        std::chrono::seconds(60)));
    EXPECT_TRUE(
        this->Logged("Traces Saving Trigger - Session kiv-snap is in Snapshot mode, Snapshot will be recorded"));
    // The recorded snapshot (without applications: its folders) was copied
    // into the run's directory.
    std::size_t copied = 0;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(this->lttng->GetHome() / "saved", error))
    {
        copied += entry.path().parent_path().filename() == "kiv-snap" ? 1 : 0;
    }
    EXPECT_LT(0u, copied);
    EXPECT_FALSE(fs::exists(output));
    EXPECT_TRUE(controller.IsSessionEnabled("kiv-snap"));
}

} // namespace
