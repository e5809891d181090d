// The trace controller against a scripted trace-controller service that the
// test's own factory hands out: forwarding, the provider libraries, and the
// trace-saving trigger with its delay, restart, failures and refusals.
#include "Kiv/System/Commons/Diagnostics/TraceController.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Kiv/AppDomain.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Diagnostics/TraceControllerInternal.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"
#include "Kiv/System/Commons/Tests/TraceDelayTimerThread.hpp"
#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/Linux/LinuxServiceFactory.hpp"
#include "Kiv/System/Ve/Internal/TraceControllerServiceBase.hpp"
#include "Kiv/System/Ve/Tests/ThreadObservation.hpp"

namespace
{

using Kiv::String;
using Kiv::System::Commons::ArgumentOutOfRangeException;
using Kiv::System::Commons::InvalidConfigException;
using Kiv::System::Commons::InvalidOperationException;
using Kiv::System::Commons::Diagnostics::TraceController;
using Kiv::System::Commons::Diagnostics::Tests::DelayTimerThreadExists;
using Kiv::System::Commons::Diagnostics::TraceControllerInternal;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
using Kiv::System::Commons::Diagnostics::Logging::LogManager;
using Kiv::System::Commons::Diagnostics::Logging::Tests::RecordingAppender;
using Kiv::System::Ve::Exceptions::VeException;
using Kiv::System::Ve::Tests::WaitUntilTrue;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

const char* const Session = "kiv-trigger";

// What the scripted service answers, and what was asked of it.
struct Script
{
    std::mutex lock;
    std::vector<std::string> sessions{Session};
    std::set<std::string> enabled;
    bool snapshotMode = false;
    bool recordResult = true;
    std::vector<std::string> outputs;
    // Snapshots recorded so far, and where each went: "snapshot-<n>/trace.bin"
    // inside the given output or, as the daemon does without one, inside the
    // first configured output.
    int snapshots = 0;
    std::vector<std::string> recordedTo;
    // This operation raises VeException "<operation> failed".
    std::string failingOperation;
    // "<operation> <session>" per call, ListSessions left out.
    std::vector<std::string> journal;
    std::map<std::string, Clock::time_point> firstCall;

    std::vector<std::string> Journal()
    {
        const std::lock_guard<std::mutex> guard(this->lock);
        return this->journal;
    }

    void Set(const std::function<void(Script&)>& change)
    {
        const std::lock_guard<std::mutex> guard(this->lock);
        change(*this);
    }
};

class ScriptedTraceControllerService : public Kiv::System::Ve::Internal::TraceControllerServiceBase
{
public:
    explicit ScriptedTraceControllerService(std::shared_ptr<Script> script)
        : TraceControllerServiceBase("ScriptedTraceControllerService", Kiv::System::Ve::ServiceType::TraceController)
        , script(std::move(script))
    {
    }

    bool IsSessionDaemonAlive() const override
    {
        return this->Answer<bool>("IsSessionDaemonAlive", "", [](Script&) { return true; });
    }
    bool LoadSessionConfiguration(const String& name, const String&) override
    {
        return this->Answer<bool>("LoadSessionConfiguration", name, [](Script&) { return true; });
    }
    std::vector<String> ListSessions() override
    {
        return this->Answer<std::vector<String>>("ListSessions", "", [](Script& s) { return Strings(s.sessions); });
    }
    bool StartSession(const String& name) override
    {
        return this->Answer<bool>("StartSession", name, [&name](Script& s) {
            s.enabled.insert(name.GetStdString());
            return true;
        });
    }
    bool StopSession(const String& name) override
    {
        return this->Answer<bool>("StopSession", name, [&name](Script& s) {
            s.enabled.erase(name.GetStdString());
            return true;
        });
    }
    bool DestroySession(const String& name) override
    {
        return this->Answer<bool>("DestroySession", name, [](Script&) { return true; });
    }
    bool IsSessionInSnapshotMode(const String& name) override
    {
        return this->Answer<bool>("IsSessionInSnapshotMode", name, [](Script& s) { return s.snapshotMode; });
    }
    bool IsSessionEnabled(const String& name) override
    {
        return this->Answer<bool>("IsSessionEnabled", name,
                                  [&name](Script& s) { return s.enabled.count(name.GetStdString()) != 0; });
    }
    bool RecordSessionSnapshot(const String& name) override
    {
        return this->Answer<bool>("RecordSessionSnapshot", name,
                                  [](Script& s) { return Record(s, s.outputs.empty() ? "" : s.outputs.front()); });
    }
    bool RecordSessionSnapshot(const String& name, const String& outputPath) override
    {
        return this->Answer<bool>("RecordSessionSnapshot", name,
                                  [&outputPath](Script& s) { return Record(s, outputPath.GetStdString()); });
    }
    std::vector<String> ListSessionOutputs(const String& name) override
    {
        return this->Answer<std::vector<String>>("ListSessionOutputs", name,
                                                 [](Script& s) { return Strings(s.outputs); });
    }

private:
    static bool Record(Script& script, const std::string& output)
    {
        if (script.recordResult && !output.empty())
        {
            const fs::path snapshot = fs::path(output) / ("snapshot-" + std::to_string(++script.snapshots));
            fs::create_directories(snapshot);
            std::ofstream(snapshot / "trace.bin") << "snapshot";
            script.recordedTo.push_back(output);
        }
        return script.recordResult;
    }

    static std::vector<String> Strings(const std::vector<std::string>& texts)
    {
        return std::vector<String>(texts.begin(), texts.end());
    }

    template <class R>
    R Answer(const std::string& operation, const String& name, const std::function<R(Script&)>& answer) const
    {
        const std::lock_guard<std::mutex> guard(this->script->lock);
        if (operation != "ListSessions")
        {
            this->script->journal.push_back(operation + " " + name.GetStdString());
        }
        this->script->firstCall.emplace(operation, Clock::now());
        if (operation == this->script->failingOperation)
        {
            throw VeException("{0} failed", operation);
        }
        return answer(*this->script);
    }

    std::shared_ptr<Script> script;
};

// The Linux factory, but its trace controllers are scripted; without a
// script it has none to give.
class ScriptedFactory : public Kiv::System::Ve::Internal::Linux::LinuxServiceFactory
{
public:
    explicit ScriptedFactory(std::shared_ptr<Script> script)
        : script(std::move(script))
    {
    }

    Kiv::System::Ve::ITraceControllerService* CreateTraceController() override
    {
        return this->script ? new ScriptedTraceControllerService(this->script) : nullptr;
    }

private:
    std::shared_ptr<Script> script;
};

// The folder of the stand-in provider libraries.
fs::path ProbeFolder()
{
    return fs::canonical("/proc/self/exe").parent_path() / "TracepointProbe";
}

bool IsLoaded(const char* fileName)
{
    void* handle = dlopen((ProbeFolder() / fileName).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
    {
        dlclose(handle);
    }
    return handle != nullptr;
}

using ::Kiv::System::Commons::Tests::MessageOf;

class TraceControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Kiv::Singleton<Kiv::AppDomain>::IsCreated())
        {
            Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
            this->ownsAppDomain = true;
        }
        Kiv::System::Ve::Internal::ServiceFactory::CreateInstance<ScriptedFactory>(this->MakeScript());
        LogManager::Create(LogLevel::Debug, nullptr, false, nullptr);
        this->recorder = Recorder(new RecordingAppender());
        log4cplus::Logger::getRoot().addAppender(log4cplus::SharedAppenderPtr(this->recorder.get()));
        std::string pattern = (fs::temp_directory_path() / "kiv-trace-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        this->folder = pattern;
        const char* previous = std::getenv("KIV_PATH_BINARY_DIR");
        if (previous != nullptr)
        {
            this->previousBinaryDir = previous;
        }
        ::setenv("KIV_PATH_BINARY_DIR", ProbeFolder().c_str(), 1);
    }

    void TearDown() override
    {
        Kiv::Singleton<TraceControllerInternal>::DisposeInstance();
        Kiv::Singleton<TraceController>::DisposeInstance();
        if (this->previousBinaryDir)
        {
            ::setenv("KIV_PATH_BINARY_DIR", this->previousBinaryDir->c_str(), 1);
        }
        else
        {
            ::unsetenv("KIV_PATH_BINARY_DIR");
        }
        LogManager::Dispose();
        EXPECT_EQ(0u, Kiv::System::Ve::Internal::ServiceFactory::GetInstance()
                          .GetStatistics()
                          .GetNumOfObjectsCreated())
            << "the test left service objects alive";
        Kiv::System::Ve::Internal::ServiceFactory::DisposeServiceFactory();
        if (this->ownsAppDomain)
        {
            Kiv::Singleton<Kiv::AppDomain>::DisposeInstance();
        }
        std::error_code ignored;
        fs::remove_all(this->folder, ignored);
    }

    virtual std::shared_ptr<Script> MakeScript()
    {
        return this->script;
    }

    // A controller whose trigger session has one output with one file.
    TraceController& MakeConfiguredController(std::uint32_t delayMs)
    {
        TraceController& controller = Kiv::Singleton<TraceController>::CreateInstance();
        const fs::path output = this->folder / "output";
        fs::create_directories(output);
        std::ofstream(output / "trace.bin") << "trace";
        this->script->Set([&output](Script& s) { s.outputs = {output.string()}; });
        controller.SetTracesSavingConfigs(Session, (this->folder / "saved" / "").string(), 100, delayMs);
        return controller;
    }

    // Waits for the end of the run in progress, then tells whether the
    // controller takes a trigger again; that one stays pending for ten minutes.
    bool WaitUntilIdle(TraceController& controller)
    {
        if (!WaitUntilTrue([] { return !DelayTimerThreadExists(); }, std::chrono::seconds(30)))
        {
            return false;
        }
        controller.SetTracesSavingConfigs(Session, (this->folder / "saved" / "").string(), 100, 600000);
        return controller.TriggerSavingTraceOutputs(false);
    }

    std::size_t SavedFiles() const
    {
        std::size_t count = 0;
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(this->folder / "saved", error))
        {
            count += entry.is_regular_file() && entry.path().filename() == "trace.bin" ? 1 : 0;
        }
        return count;
    }

    bool Logged(const std::string& message) const
    {
        const std::vector<std::string> messages = this->recorder->GetMessages();
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }

    using Recorder = log4cplus::helpers::SharedObjectPtr<RecordingAppender>;

    std::shared_ptr<Script> script = std::make_shared<Script>();
    Recorder recorder;
    fs::path folder;
    std::optional<std::string> previousBinaryDir;
    bool ownsAppDomain = false;
};

class TraceControllerWithoutServiceTest : public TraceControllerTest
{
protected:
    std::shared_ptr<Script> MakeScript() override
    {
        return nullptr;
    }
};

TEST_F(TraceControllerWithoutServiceTest, AnswersFalseAndNeverTriggers)
{
    TraceController& controller = Kiv::Singleton<TraceController>::CreateInstance();
    controller.SetTracesSavingConfigs(Session, (this->folder / "saved").string(), 100, 0);
    EXPECT_FALSE(controller.IsSessionDaemonAlive());
    EXPECT_FALSE(controller.LoadSessionConfiguration(Session, "/nowhere"));
    EXPECT_TRUE(controller.ListSessions().empty());
    const std::vector<std::pair<const char*, std::function<bool()>>> operations = {
        {"StopSession", [&] { return controller.StopSession(Session); }},
        {"DestroySession", [&] { return controller.DestroySession(Session); }},
        {"IsSessionInSnapshotMode", [&] { return controller.IsSessionInSnapshotMode(Session); }},
        {"IsSessionEnabled", [&] { return controller.IsSessionEnabled(Session); }},
        {"RecordSessionSnapshot", [&] { return controller.RecordSessionSnapshot(Session); }},
        {"IsSessionLoaded", [&] { return controller.IsSessionLoaded(Session); }},
        // Not even the provider library is asked for.
        {"StartSession", [&] { return controller.StartSession(Session); }},
        {"TriggerSavingTraceOutputs", [&] { return controller.TriggerSavingTraceOutputs(true); }},
        {"TriggerSavingTraceOutputs again", [&] { return controller.TriggerSavingTraceOutputs(false); }},
    };
    for (const auto& [name, operation] : operations)
    {
        EXPECT_FALSE(operation()) << name;
    }
    EXPECT_TRUE(this->recorder->GetMessages().empty());
}

TEST_F(TraceControllerTest, ForwardsSessionOperationsToTheService)
{
    TraceController& controller = Kiv::Singleton<TraceController>::CreateInstance();
    controller.LoadTracepointLibrary();
    this->script->Set([](Script& s) {
        s.sessions = {"a", Session};
        s.snapshotMode = true;
    });
    EXPECT_TRUE(controller.IsSessionDaemonAlive());
    EXPECT_TRUE(controller.LoadSessionConfiguration(Session, "/config"));
    EXPECT_EQ((std::vector<String>{"a", Session}), controller.ListSessions());
    EXPECT_TRUE(controller.StartSession(Session));
    EXPECT_TRUE(controller.IsSessionEnabled(Session));
    EXPECT_TRUE(controller.IsSessionInSnapshotMode(Session));
    EXPECT_TRUE(controller.RecordSessionSnapshot(Session));
    EXPECT_TRUE(controller.StopSession(Session));
    EXPECT_TRUE(controller.DestroySession(Session));
    const std::string s = Session;
    EXPECT_EQ((std::vector<std::string>{"IsSessionDaemonAlive ", "LoadSessionConfiguration " + s, "StartSession " + s,
                                        "IsSessionEnabled " + s, "IsSessionInSnapshotMode " + s,
                                        "RecordSessionSnapshot " + s, "StopSession " + s, "DestroySession " + s}),
              this->script->Journal());

    // Exact names only.
    for (const char* name : {Session, "a"})
    {
        EXPECT_TRUE(controller.IsSessionLoaded(name)) << name;
    }
    for (const char* name : {"kiv-trigge", "kiv-trigger ", "A", ""})
    {
        EXPECT_FALSE(controller.IsSessionLoaded(name)) << name;
    }

    // Failures pass through.
    this->script->Set([](Script& s) { s.failingOperation = "StopSession"; });
    EXPECT_EQ("StopSession failed", MessageOf<VeException>([&] { controller.StopSession(Session); }));
    controller.UnloadTracepointLibrary();
}

TEST_F(TraceControllerTest, LoadsAndUnloadsTheProviderLibrary)
{
    TraceController& controller = Kiv::Singleton<TraceController>::CreateInstance();
    const char* library = "libKiv.System.Commons.TracepointLib.so";

    EXPECT_EQ("TracepointLib must be loaded before starting a trace session ",
              MessageOf<InvalidOperationException>([&] { controller.StartSession(Session); }));
    EXPECT_TRUE(this->Logged("cannot start session kiv-trigger, TracepointLib must be loaded"));
    EXPECT_TRUE(this->script->Journal().empty());

    controller.LoadTracepointLibrary();
    EXPECT_TRUE(IsLoaded(library));
    EXPECT_EQ("TracepointLib is already loaded",
              MessageOf<InvalidOperationException>([&] { controller.LoadTracepointLibrary(); }));
    EXPECT_TRUE(controller.StartSession(Session));

    // An enabled session keeps the library, whichever place it has in the list.
    this->script->Set([](Script& s) { s.sessions = {"idle", Session}; });
    EXPECT_EQ("All lttng trace sessions must be stopped before unloading TracepointLib ",
              MessageOf<InvalidOperationException>([&] { controller.UnloadTracepointLibrary(); }));
    EXPECT_TRUE(IsLoaded(library));
    EXPECT_TRUE(controller.StartSession(Session));

    controller.StopSession(Session);
    controller.UnloadTracepointLibrary();
    EXPECT_FALSE(IsLoaded(library));
    EXPECT_THROW(controller.StartSession(Session), InvalidOperationException);
    controller.LoadTracepointLibrary();
    EXPECT_TRUE(IsLoaded(library));
}

TEST_F(TraceControllerTest, InternalProviderLibraryFollowsTheControllersSessions)
{
    TraceControllerInternal& internal = Kiv::Singleton<TraceControllerInternal>::CreateInstance();
    const char* library = "libKiv.System.Commons.TracepointInternalLib.so";
    internal.LoadTracepointLibrary();
    EXPECT_TRUE(IsLoaded(library));
    EXPECT_EQ("TracepointInternalLib is already loaded",
              MessageOf<InvalidOperationException>([&] { internal.LoadTracepointLibrary(); }));

    EXPECT_EQ("Singleton instance of type 'Kiv::System::Commons::Diagnostics::TraceController' was not created yet!",
              MessageOf<Kiv::Exception>([&] { internal.UnloadTracepointLibrary(); }));
    EXPECT_TRUE(IsLoaded(library));

    TraceController& controller = Kiv::Singleton<TraceController>::CreateInstance();
    this->script->Set([](Script& s) { s.enabled = {Session}; });
    EXPECT_EQ("All lttng trace sessions must be stopped before unloading TracepointInternalLib ",
              MessageOf<InvalidOperationException>([&] { internal.UnloadTracepointLibrary(); }));
    EXPECT_TRUE(IsLoaded(library));
    controller.StopSession(Session);
    internal.UnloadTracepointLibrary();
    EXPECT_FALSE(IsLoaded(library));
}

TEST_F(TraceControllerTest, ProviderPathsThatCannotBeResolvedAreConfigurationErrors)
{
    ::unsetenv("KIV_PATH_BINARY_DIR");
    TraceController& controller = Kiv::Singleton<TraceController>::CreateInstance();
    TraceControllerInternal& internal = Kiv::Singleton<TraceControllerInternal>::CreateInstance();
    EXPECT_EQ("Could not resolve path to tracepoint library.",
              MessageOf<InvalidConfigException>([&] { controller.LoadTracepointLibrary(); }));
    EXPECT_EQ("Could not resolve path to internal tracepoint library.",
              MessageOf<InvalidConfigException>([&] { internal.LoadTracepointLibrary(); }));
    // Nothing counts as loaded.
    EXPECT_THROW(controller.StartSession(Session), InvalidOperationException);

    // A library that is not there is the loader's error, and nothing is loaded.
    ::setenv("KIV_PATH_BINARY_DIR", (this->folder / "empty").c_str(), 1);
    EXPECT_THROW(controller.LoadTracepointLibrary(), VeException);
    EXPECT_THROW(controller.StartSession(Session), InvalidOperationException);
}

// Regression: the delay timer calls its handler right at its start, which
// made the saving run at once instead of after the configured delay.
TEST_F(TraceControllerTest, SavesOnlyAfterTheDelay)
{
    TraceController& controller = this->MakeConfiguredController(500);
    const Clock::time_point triggered = Clock::now();
    ASSERT_TRUE(controller.TriggerSavingTraceOutputs(false));
    EXPECT_TRUE(this->Logged("Traces Saving Trigger called. Starting traces saving with delay timeout = 500 ms"));
    ASSERT_TRUE(WaitUntilTrue([this] { return this->Logged(
                                           "Traces Saving Trigger - Successfully saved trace output for session "
                                           "kiv-trigger"); },
                              std::chrono::seconds(30)));
    Clock::time_point runStarted;
    this->script->Set([&runStarted](Script& s) { runStarted = s.firstCall.at("IsSessionInSnapshotMode"); });
    EXPECT_GE(runStarted - triggered, std::chrono::milliseconds(500));
    EXPECT_EQ(1u, this->SavedFiles());
    ASSERT_TRUE(this->WaitUntilIdle(controller));
    // One run per trigger.
    EXPECT_EQ(1u, this->SavedFiles());
}

TEST_F(TraceControllerTest, StopsTheSessionAroundTheSavingOnlyWhenAskedTo)
{
    const std::string s = Session;
    const struct
    {
        bool restart;
        std::vector<std::string> journal;
    } cases[] = {
        {false, {"IsSessionInSnapshotMode " + s, "ListSessionOutputs " + s}},
        {true, {"IsSessionInSnapshotMode " + s, "ListSessionOutputs " + s, "StopSession " + s, "StartSession " + s}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.restart);
        TraceController& controller = this->MakeConfiguredController(0);
        this->script->Set([](Script& s) { s.journal.clear(); });
        ASSERT_TRUE(controller.TriggerSavingTraceOutputs(c.restart));
        ASSERT_TRUE(this->WaitUntilIdle(controller));
        EXPECT_EQ(c.journal, this->script->Journal());
        // The pending trigger of WaitUntilIdle ends with the controller.
        Kiv::Singleton<TraceController>::DisposeInstance();
    }
    EXPECT_TRUE(this->Logged("Traces Saving Trigger - Stopping Session kiv-trigger"));
    EXPECT_TRUE(this->Logged("Traces Saving Trigger - Starting Session kiv-trigger"));
}

TEST_F(TraceControllerTest, RefusesTriggersWhilePendingAndForSessionsNotLoaded)
{
    TraceController& controller = this->MakeConfiguredController(600000);
    this->script->Set([](Script& s) { s.sessions = {"other"}; });
    EXPECT_FALSE(controller.TriggerSavingTraceOutputs(false));
    EXPECT_TRUE(this->Logged("Traces Saving Trigger called, but trigger session is not started"));

    // The refusal left the trigger idle.
    this->script->Set([](Script& s) { s.sessions = {"other", Session}; });
    EXPECT_TRUE(controller.TriggerSavingTraceOutputs(false));
    EXPECT_FALSE(controller.TriggerSavingTraceOutputs(true));
    EXPECT_TRUE(this->Logged("Traces Saving Trigger called, but trigger session is already started"));
    EXPECT_TRUE(this->script->Journal().empty());
}

// Regression: a failure of the session listing or of the timer start during a
// trigger left the trigger flag set, so that no trigger was accepted again.
TEST_F(TraceControllerTest, AFailedTriggerLeavesTheTriggerIdle)
{
    TraceController& controller = this->MakeConfiguredController(600000);
    this->script->Set([](Script& s) { s.failingOperation = "ListSessions"; });
    EXPECT_EQ("ListSessions failed", MessageOf<VeException>([&] { controller.TriggerSavingTraceOutputs(false); }));
    this->script->Set([](Script& s) { s.failingOperation.clear(); });
    EXPECT_TRUE(controller.TriggerSavingTraceOutputs(false));
}

TEST_F(TraceControllerTest, FailedRunsAreLoggedAndLeaveTheTriggerIdle)
{
    const std::string s = Session;
    const struct
    {
        const char* name;
        bool snapshotMode;
        bool recordResult;
        std::string failingOperation;
        std::string error;
        std::vector<std::string> journal;
    } cases[] = {
        {"no outputs listed", false, true, "ListSessionOutputs",
         "Traces Saving Trigger - Exception occurs: ListSessionOutputs failed",
         {"IsSessionInSnapshotMode " + s, "ListSessionOutputs " + s}},
        {"snapshot not recorded", true, false, "",
         "Traces Saving Trigger - Failed to recorde snapshot for Session kiv-trigger",
         {"IsSessionInSnapshotMode " + s, "StopSession " + s, "RecordSessionSnapshot " + s, "StartSession " + s}},
        {"snapshot failed", true, true, "RecordSessionSnapshot",
         "Traces Saving Trigger - Exception occurs: RecordSessionSnapshot failed",
         {"IsSessionInSnapshotMode " + s, "StopSession " + s, "RecordSessionSnapshot " + s, "StartSession " + s}},
        {"stop failed", false, true, "StopSession", "Traces Saving Trigger - Exception occurs: StopSession failed",
         {"IsSessionInSnapshotMode " + s, "ListSessionOutputs " + s, "StopSession " + s}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TraceController& controller = this->MakeConfiguredController(0);
        this->script->Set([&c](Script& s) {
            s.journal.clear();
            s.snapshotMode = c.snapshotMode;
            s.recordResult = c.recordResult;
            s.failingOperation = c.failingOperation;
        });
        ASSERT_TRUE(controller.TriggerSavingTraceOutputs(true));
        ASSERT_TRUE(WaitUntilTrue([&] { return this->Logged(c.error); }, std::chrono::seconds(30)));
        ASSERT_TRUE(this->WaitUntilIdle(controller));
        // Regression: a run that failed after stopping the session left
        // tracing off, so that later faults found nothing to save.
        EXPECT_EQ(c.journal, this->script->Journal());
        Kiv::Singleton<TraceController>::DisposeInstance();
    }
    EXPECT_EQ(0u, this->SavedFiles());
}

// Regression: a snapshot was recorded into the session's configured output,
// outside the saving directory: it was never cleared, every save reported a
// failure though the copy succeeded, and old snapshots piled up there and were
// copied again at every trigger.
TEST_F(TraceControllerTest, SnapshotsAreRecordedInsideTheSavingDirectoryAndSavedOnce)
{
    const fs::path snapshotOutput = this->folder / "saved" / "snapshot";
    for (std::size_t run = 1; run <= 2; ++run)
    {
        SCOPED_TRACE(run);
        TraceController& controller = this->MakeConfiguredController(0);
        this->script->Set([](Script& s) { s.snapshotMode = true; });
        ASSERT_TRUE(controller.TriggerSavingTraceOutputs(false));
        ASSERT_TRUE(WaitUntilTrue([&] { return this->script->Journal().size() >= 2 * run; }, std::chrono::seconds(30)));
        ASSERT_TRUE(this->WaitUntilIdle(controller));
        Kiv::Singleton<TraceController>::DisposeInstance();
        // This run's snapshot was saved once, the configured output (and the
        // snapshots the daemon would pile up there) never.
        std::vector<std::string> savedFrom;
        for (const auto& entry : fs::recursive_directory_iterator(this->folder / "saved"))
        {
            if (entry.path().filename() == "trace.bin")
            {
                savedFrom.push_back(entry.path().parent_path().filename().string());
            }
        }
        EXPECT_EQ(1, std::count(savedFrom.begin(), savedFrom.end(), "snapshot-" + std::to_string(run)));
        EXPECT_EQ(0, std::count(savedFrom.begin(), savedFrom.end(), Session));
        EXPECT_LE(savedFrom.size(), run);
        EXPECT_FALSE(fs::exists(snapshotOutput));
        EXPECT_TRUE(fs::exists(this->folder / "output" / "trace.bin"));
        EXPECT_TRUE(this->Logged("Traces Saving Trigger - Successfully saved trace output for session kiv-trigger"));
        EXPECT_FALSE(this->Logged("Traces Saving Trigger -Failed to save trace output for session kiv-trigger"));
    }
    std::vector<std::string> recordedTo;
    this->script->Set([&recordedTo](Script& s) { recordedTo = s.recordedTo; });
    EXPECT_EQ((std::vector<std::string>{snapshotOutput.string(), snapshotOutput.string()}), recordedTo);
}

// Regression: the delay in microseconds wrapped in 32 bits, so that a long
// delay became a short one.
TEST_F(TraceControllerTest, RefusesDelaysThatTheTimerCannotHold)
{
    TraceController& controller = this->MakeConfiguredController(1000);
    EXPECT_THROW(controller.SetTracesSavingConfigs("other", "/elsewhere", 1, TraceController::maxSavingDelay + 1),
                 ArgumentOutOfRangeException);
    // Nothing of the refused configuration was taken.
    ASSERT_TRUE(controller.TriggerSavingTraceOutputs(false));
    EXPECT_TRUE(this->Logged("Traces Saving Trigger called. Starting traces saving with delay timeout = 1000 ms"));
    ASSERT_TRUE(this->WaitUntilIdle(controller));

    Kiv::Singleton<TraceController>::DisposeInstance();
    TraceController& longer = this->MakeConfiguredController(TraceController::maxSavingDelay);
    ASSERT_TRUE(longer.TriggerSavingTraceOutputs(false));
    EXPECT_TRUE(this->Logged("Traces Saving Trigger called. Starting traces saving with delay timeout = 4294967 ms"));
}

} // namespace
