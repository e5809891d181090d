#include "Kiv/Plc/Commons/Esm/ExceptionTypeId.hpp"
#include "Kiv/Plc/Commons/Esm/ProgramBase.hpp"
#include "Kiv/Plc/Commons/Esm/ProgramComponentBase.hpp"
#include "Kiv/Plc/Commons/Esm/ProgramProviderBase.hpp"
#include "Kiv/Plc/Commons/Meta/DataInfo.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Plc::Commons::Esm::Tests
{

using Kiv::System::Commons::InvalidOperationException;

namespace
{

class CountingProgram : public ProgramBase
{
public:
    using ProgramBase::ProgramBase;
    void Execute() override { ++runs; }
    int runs = 0;
};

class TestProvider : public ProgramProviderBase
{
public:
    int internalCalls = 0;

protected:
    std::shared_ptr<IProgram> CreateProgramInternal(const String& programName, const String& programType) override
    {
        ++internalCalls;
        if (programType == "Counter" || programType == "Other")
        {
            return std::make_shared<CountingProgram>(programName);
        }
        return nullptr;
    }
};

class Recorder
{
public:
    void Added(std::shared_ptr<IProgram> program) { events.push_back("+" + program->GetFullName().GetStdString()); }
    void Removed(std::shared_ptr<IProgram> program) { events.push_back("-" + program->GetFullName().GetStdString()); }
    std::vector<std::string> events;
};

struct ProviderFixture : ::testing::Test
{
    ProviderFixture()
    {
        provider.ProgramAdded.Add(ProgramProviderBase::ProgramEvent::Delegate(&recorder, &Recorder::Added));
        provider.ProgramRemoved.Add(ProgramProviderBase::ProgramEvent::Delegate(&recorder, &Recorder::Removed));
    }
    TestProvider provider;
    Recorder recorder;
};

std::string MessageOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const InvalidOperationException& e)
    {
        return e.GetMessage().GetStdString();
    }
    return "(no exception)";
}

} // namespace

using ProgramProviderTest = ProviderFixture;

TEST_F(ProgramProviderTest, NameIsCreatedOnceWhateverTheType)
{
    const auto program = provider.CreateProgram("C/P", "Counter");
    ASSERT_TRUE(program);
    EXPECT_EQ("C/P", program->GetFullName());
    EXPECT_EQ("Program 'C/P' was created yet.", MessageOf([&] { provider.CreateProgram("C/P", "Counter"); }));
    EXPECT_EQ("Program 'C/P' was created yet of another type 'Counter' which does not match requested type 'Other'.",
        MessageOf([&] { provider.CreateProgram("C/P", "Other"); }));
    EXPECT_EQ(std::vector<std::string>{"+C/P"}, recorder.events);
    EXPECT_EQ(1, provider.internalCalls);
}

TEST_F(ProgramProviderTest, UnknownTypeStoresNothingAndIsAskedAgain)
{
    EXPECT_FALSE(provider.CreateProgram("C/P", "Unknown"));
    EXPECT_FALSE(provider.CreateProgram("C/P", "Unknown"));
    EXPECT_EQ(2, provider.internalCalls);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(provider.CreateProgram("C/P", "Counter"));
}

TEST_F(ProgramProviderTest, RemoveAndResetAnnounceEachProgram)
{
    CountingProgram stranger("C/X");
    EXPECT_FALSE(provider.RemoveProgram(stranger));

    const auto program = provider.CreateProgram("C/P", "Counter");
    EXPECT_TRUE(provider.RemoveProgram(*program));
    EXPECT_FALSE(provider.RemoveProgram(*program));
    EXPECT_TRUE(provider.CreateProgram("C/P", "Other")); // the name is free again, for any type

    provider.CreateProgram("C/B", "Counter");
    provider.CreateProgram("C/A", "Counter");
    recorder.events.clear();
    provider.Reset();
    EXPECT_EQ((std::vector<std::string>{"-C/A", "-C/B", "-C/P"}), recorder.events);
    EXPECT_TRUE(provider.CreateProgram("C/A", "Counter"));
}

TEST(ProgramBaseTest, AbortFlagAndTaskName)
{
    CountingProgram program("C/P");
    EXPECT_TRUE(program.GetTaskName().IsEmpty());
    program.SetTaskName("T");
    EXPECT_EQ("T", program.GetTaskName());
    EXPECT_FALSE(program.IsAbortRequested());
    program.AbortRequest();
    EXPECT_TRUE(program.IsAbortRequested());
    EXPECT_TRUE(program.Executing.IsEmpty());
}

class TestProgramComponent : public ProgramComponentBase
{
public:
    explicit TestProgramComponent(ProgramProviderBase& provider) : ProgramComponentBase("Kiv.Tests", provider) {}
};

TEST(ProgramComponentTest, PublishesCreatedProgramsAsRootVariables)
{
    TestProvider provider;
    TestProgramComponent component(provider);
    EXPECT_EQ(&provider, component.GetProgramProvider(true));
    EXPECT_EQ(nullptr, component.GetDataNavigator());

    auto before = provider.CreateProgram("C/Early", "Counter"); // not published: not set up yet
    component.Initialize();
    component.SetupConfig();
    const auto program = provider.CreateProgram("C/P", "Counter");
    auto& data = component.GetDataInfoProvider(false);
    const Meta::DataInfo root = data.GetRoot("P");
    EXPECT_EQ(DataType::Program, root.GetDataTag().GetDataType());
    EXPECT_EQ(program.get(), root.GetDataTag().GetDataAddress());
    EXPECT_EQ(DataType::None, data.GetRoot("Early").GetDataTag().GetDataType());
    EXPECT_TRUE(component.GetDataInfoProvider(true).GetRoot("P").GetDataTag().IsBackground());

    EXPECT_TRUE(provider.RemoveProgram(*program));
    EXPECT_EQ(DataType::None, data.GetRoot("P").GetDataTag().GetDataType());

    component.ResetConfig();
    provider.CreateProgram("C/Late", "Counter");
    EXPECT_EQ(DataType::None, data.GetRoot("Late").GetDataTag().GetDataType());
}

TEST(ProgramComponentTest, ExceptionTypeIdNames)
{
    std::ostringstream os;
    os << ExceptionTypeId::UnknownException << ' ' << ExceptionTypeId::StdException;
    EXPECT_EQ("UnknownException StdException", os.str());
    std::istringstream is("Watchdog");
    ExceptionTypeId id = ExceptionTypeId::None;
    is >> id;
    EXPECT_EQ(ExceptionTypeId::Watchdog, id);
}

} // namespace Kiv::Plc::Commons::Esm::Tests
