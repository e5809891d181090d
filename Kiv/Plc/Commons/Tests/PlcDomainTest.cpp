#include "Kiv/Plc/Commons/Domain/IPlcComponent.hpp"
#include "Kiv/Plc/Commons/Domain/PlcDomain.hpp"
#include "Kiv/Plc/Commons/Esm/ProgramBase.hpp"
#include "Kiv/Plc/Commons/Esm/ProgramComponentBase.hpp"
#include "Kiv/Plc/Commons/Internal/Meta/MetaDomain.hpp"
#include "Kiv/Plc/Commons/Services/Internal/IPlcDomainProxyComponentService.hpp"
#include "Kiv/Plc/Commons/Tests/PlcDomainFixtures.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::Plc::Commons::Tests
{

using namespace Kiv::Plc::Commons::Domain;
using Kiv::Plc::Commons::Esm::IProgram;
using Kiv::Plc::Commons::Esm::ITask;
using Kiv::Plc::Commons::Esm::ProgramBase;
using Kiv::Plc::Commons::Internal::Domain::PlcDomainData;
using Kiv::Plc::Commons::Internal::Esm::TaskType;
using Kiv::Plc::Commons::Internal::Meta::MetaDomain;
using Kiv::Plc::Commons::Internal::Meta::MetaDomainData;
using Kiv::Plc::Commons::Services::Internal::IPlcDomainProxyComponentService;

namespace
{

class FixtureTask : public ITask
{
public:
    FixtureTask(const char* name, std::uint32_t id, std::chrono::microseconds interval = std::chrono::microseconds(0))
        : name(name), id(id), interval(interval)
    {
    }
    const String& GetName() const override { return name; }
    const std::uint32_t& GetId() const override { return id; }
    TaskType GetTaskType() const override { return interval.count() != 0 ? TaskType::Cyclic : TaskType::Idle; }
    std::chrono::microseconds GetInterval() const override { return interval; }

private:
    String name;
    std::uint32_t id;
    std::chrono::microseconds interval;
};

class FixtureProgram : public ProgramBase
{
public:
    using ProgramBase::ProgramBase;
    void Execute() override {}
};

class FixtureProvider : public Kiv::Plc::Commons::Esm::ProgramProviderBase
{
protected:
    std::shared_ptr<IProgram> CreateProgramInternal(const String& name, const String&) override
    {
        return std::make_shared<FixtureProgram>(name);
    }
};

class FixtureProgramComponent : public FixturePlainComponent, public Kiv::Plc::Commons::Esm::ProgramComponentBase
{
public:
    FixtureProgramComponent(Kiv::System::Acf::IApplication& application, Kiv::System::Acf::ILibrary& library,
        const String& name)
        : FixturePlainComponent(application, library, name), ProgramComponentBase("Kiv.Tests", provider)
    {
    }
    FixtureProvider provider;
};

// Records the calls of the task handlers, in order.
class Calls
{
public:
    void A(const ITask*) { made.push_back("A"); }
    void B(const ITask*) { made.push_back("B"); }
    void C(const ITask*) { made.push_back("C"); }
    void P() { made.push_back("P"); }
    void Q() { made.push_back("Q"); }
    void Count(const ITask*) { count.fetch_add(1); }
    std::vector<std::string> made;
    std::atomic<int> count{0};
};

// A process that hears the PLC events; it may fail.
class FixtureProxyService : public IPlcDomainProxyComponentService
{
public:
    explicit FixtureProxyService(bool fails) : fails(fails) {}
    void OnPlcLoading() override { Hear(); }
    void OnPlcLoaded() override { Hear(); }
    void OnPlcStarting(PlcStartKind) override { Hear(); }
    void OnPlcStarted() override { Hear(); }
    void OnPlcStopping(PlcStopReason) override { Hear(); }
    void OnPlcStopped(PlcStopReason) override { Hear(); }
    void OnPlcUnloading(bool) override { Hear(); }
    void OnPlcUnloaded(bool) override { Hear(); }
    void OnPlcChanging() override { Hear(); }
    void OnPlcChanged(bool) override { Hear(); }
    void OnPlcChangingData() override { Hear(); }
    void OnPlcChangedData(bool) override { Hear(); }
    void OnPlcStateChanged(PlcState, PlcState) override { Hear(); }
    void OnPlcManagerOperationCompleted(Kiv::Plc::Commons::Internal::Domain::PlcManagerOperation) override { Hear(); }
    int heard = 0;

private:
    void Hear()
    {
        ++heard;
        if (fails)
        {
            throw std::runtime_error("process gone");
        }
    }
    bool fails;
};

} // namespace

class PlcDomainTest : public PlcDomainTestBase
{
protected:
    Calls calls;
};

TEST_F(PlcDomainTest, AnyTaskHandlersRunBeforeTheTasksOwn)
{
    auto task = std::make_shared<FixtureTask>("T", 7);
    Domain().AddTask(task);
    Domain().AddAnyTaskExecutingHandler(PlcDomain::TaskHandler(&calls, &Calls::A));
    Domain().AddAnyTaskExecutingHandler(PlcDomain::TaskHandler(&calls, &Calls::B));
    Domain().AddTaskExecutingHandler("T", PlcDomain::TaskHandler(&calls, &Calls::C));
    Domain().GetTaskData(7)->Executing.Invoke(task.get());
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), calls.made);

    calls.made.clear();
    Domain().RemoveAnyTaskExecutingHandler(PlcDomain::TaskHandler(&calls, &Calls::A));
    Domain().GetTaskData(7)->Executing.Invoke(task.get());
    Domain().GetTaskData(7)->Executed.Invoke(task.get());
    EXPECT_EQ((std::vector<std::string>{"B", "C"}), calls.made);
}

TEST_F(PlcDomainTest, HandlerErrorsAndDuplicateComponents)
{
    EXPECT_EQ("'x' is not a valid task name.",
        MessageOf([&] { Domain().AddTaskExecutingHandler("x", PlcDomain::TaskHandler(&calls, &Calls::A)); }));
    EXPECT_EQ("Lambda delegates are not supported by events.",
        MessageOf([&] { Domain().AddAnyTaskExecutedHandler(PlcDomain::TaskHandler([](const ITask*) {})); }));
    EXPECT_EQ("As argument passed delegate is not valid.",
        MessageOf([&] { Domain().AddAnyTaskExecutedHandler(PlcDomain::TaskHandler()); }));
    EXPECT_EQ("'C/P' is not a valid program name.",
        MessageOf([&] { Domain().AddProgramExecutingHandler("C/P", PlcDomain::ProgramHandler(&calls, &Calls::P)); }));

    FixturePlcComponent component(application, *library, "C");
    Domain().AddComponent(component, false);
    EXPECT_EQ("Component 'C' was registered yet", MessageOf([&] { Domain().AddComponent(component, false); }));
    EXPECT_EQ("Component 'C' was registered yet", MessageOf([&] { Domain().AddRemoteComponent("C"); }));
    FixturePlainComponent plain(application, *library, "Plain");
    EXPECT_EQ("Only PlcComponents, IecExtensionComponents and PlcActionComponents might be added.",
        MessageOf([&] { Kiv::Plc::Commons::Internal::Domain::PlcComponentInfo info(plain); }));
}

// Pins the record of a removed PLC component that stayed in the shared data,
// a pointer to a component already disposed.
TEST_F(PlcDomainTest, RemovedPlcComponentLeavesTheSharedData)
{
    {
        FixturePlcComponent component(application, *library, "C");
        Domain().AddComponent(component, false);
        EXPECT_TRUE(plcShared.ContainsComponent("C"));
        Domain().RemoveComponent("C");
    }
    EXPECT_FALSE(plcShared.ContainsComponent("C"));
    FixturePlcComponent again(application, *library, "C");
    Domain().AddComponent(again, false); // the name is free again
}

TEST_F(PlcDomainTest, ProgramProvidersAndConditionProviders)
{
    FixtureProgramComponent programs(application, *library, "Prog");
    FixturePlainComponent plain(application, *library, "Plain");
    Domain().AddComponent(programs, false);
    Domain().AddComponent(plain, false);
    EXPECT_EQ(&programs.provider, Domain().GetProgramProvider("Prog"));
    EXPECT_EQ(nullptr, Domain().GetProgramProvider("Plain"));
    EXPECT_EQ(nullptr, Domain().GetProgramProvider("Nobody"));
    Domain().AddPlcConditionProvider("X");
    Domain().AddPlcConditionProvider("X");
    EXPECT_EQ((std::vector<String>{"X", "X"}), DualDomain<PlcDomain>::GetInstance().GetBackground().GetPlcConditionProviders());
    Domain().ResetConfig();
    EXPECT_EQ(nullptr, Domain().GetProgramProvider("Prog"));
}

TEST_F(PlcDomainTest, TasksAndPrograms)
{
    auto first = std::make_shared<FixtureTask>("T", 1, std::chrono::microseconds(10000));
    Domain().AddTask(first);
    Domain().AddTaskExecutingHandler("T", PlcDomain::TaskHandler(&calls, &Calls::C));
    auto replacement = std::make_shared<FixtureTask>("U", 1);
    Domain().AddTask(replacement); // same id: the record and its handlers are replaced
    Domain().GetTaskData(1)->Executing.Invoke(replacement.get());
    EXPECT_TRUE(calls.made.empty());
    EXPECT_EQ(std::chrono::microseconds(0), Domain().GetTaskCycleTime("T"));
    TaskType type = TaskType::None;
    EXPECT_FALSE(Domain().TryGetTaskType("T", type));
    EXPECT_TRUE(Domain().TryGetTaskType("U", type));
    EXPECT_EQ(TaskType::Idle, type);

    auto program = std::make_shared<FixtureProgram>("C/P");
    Domain().AddProgram("U", program);
    String taskName = "stale";
    EXPECT_TRUE(Domain().TryGetTaskNameOfProgram("C/P", taskName));
    EXPECT_EQ("U", taskName);
    EXPECT_FALSE(Domain().TryGetTaskNameOfProgram("C/Q", taskName));
    EXPECT_TRUE(taskName.IsEmpty());
    Domain().AddProgramExecutingHandler("C/P", PlcDomain::ProgramHandler(&calls, &Calls::P));
    Domain().AddProgramExecutingHandler("C/P", PlcDomain::ProgramHandler(&calls, &Calls::Q));
    program->Executing.Raise();
    EXPECT_EQ((std::vector<std::string>{"Q", "P"}), calls.made);
    Domain().RemoveProgram("U", program);
    EXPECT_TRUE(Domain().GetTaskPrograms("U")->empty());
    Domain().RemoveTask(std::make_shared<FixtureTask>("never", 99));
    Domain().RemoveTask(replacement);
    EXPECT_EQ(nullptr, Domain().GetTaskData(1));
}

// Pins the fan-out that stopped at the first failing process, so that the
// processes after it missed the PLC event.
TEST_F(PlcDomainTest, EventReachesEveryProcessThenReportsTheFailure)
{
    Domain().OnPlcLoading(); // no process: nothing happens
    auto failing = std::make_shared<FixtureProxyService>(true);
    auto healthy = std::make_shared<FixtureProxyService>(false);
    plcShared.AddProxyService(failing);
    plcShared.AddProxyService(healthy);
    EXPECT_THROW(Domain().OnPlcStopping(PlcStopReason::PlcStop), std::runtime_error);
    EXPECT_EQ(1, failing->heard);
    EXPECT_EQ(1, healthy->heard);
}

// Handlers change while a task thread passes its handlers without pause: an
// added one is called from a later pass on, a removed one never after Remove.
TEST_F(PlcDomainTest, HandlersChangeWhileTheTaskRuns)
{
    auto task = std::make_shared<FixtureTask>("T", 3);
    Domain().AddTask(task);
    ITask::TaskData* record = Domain().GetTaskData(3);
    std::atomic<bool> stop{false};
    std::atomic<long> passes{0};
    std::thread taskThread([&] {
        while (!stop.load())
        {
            record->Executing.Invoke(task.get());
            passes.fetch_add(1);
        }
    });
    const PlcDomain::TaskHandler handler(&calls, &Calls::Count);
    for (int round = 0; round < 50; ++round)
    {
        Domain().AddTaskExecutingHandler("T", handler);
        const long seen = passes.load();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (calls.count.load() == 0 && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::yield();
        }
        EXPECT_GT(calls.count.load(), 0) << "after " << seen << " passes";
        Domain().RemoveTaskExecutingHandler("T", handler);
        const int afterRemove = calls.count.load();
        const long target = passes.load() + 3;
        while (passes.load() < target)
        {
            std::this_thread::yield();
        }
        EXPECT_EQ(afterRemove, calls.count.load());
        calls.count.store(0);
    }
    stop.store(true);
    taskThread.join();
}

// Pins the unguarded shared data into which remoting threads of several
// processes registered at once (run under ThreadSanitizer).
TEST_F(PlcDomainTest, RemoteRegistrationsArriveOnSeveralThreadsAtOnce)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([this, t] {
            for (int i = 0; i < 50; ++i)
            {
                const String name = String::Format("P{}/C{}", t, i);
                Domain().AddRemoteComponent(name);
                Domain().AddPlcConditionProvider(name);
                EXPECT_TRUE(plcShared.ContainsComponent(name));
            }
        });
    }
    for (auto& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(200u, Domain().GetPlcConditionProviders().size());
}

} // namespace Kiv::Plc::Commons::Tests
