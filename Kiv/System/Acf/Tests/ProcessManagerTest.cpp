#include "Kiv/System/Acf/Tests/AcfTestSupport.hpp"

#include "Kiv/KivVersion.hpp"
#include "Kiv/System/Acf/ComponentBase.hpp"
#include "Kiv/System/Acf/IControllerComponent.hpp"
#include "Kiv/System/Acf/Internal/ApplicationShutdownState.hpp"
#include "Kiv/System/Acf/Internal/Pm/ProcessManager.hpp"
#include "Kiv/System/Acf/Internal/Pm/StaticLibrariesLoader.hpp"
#include "Kiv/System/Acf/LibraryBase.hpp"
#include "Kiv/System/Commons/Environment.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"

#include <log4cplus/logger.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Kiv::System::Acf::Internal::Pm::Tests
{

// Components of a library linked into the test program.
class StaticController : public ComponentBase, public IControllerComponent
{
public:
    StaticController(IApplication& application, ILibrary& library, const String& name, ComponentCategory category,
        bool singleton)
        : ComponentBase(application, library, name, category, 42, singleton)
    {
    }
    void Start() override {}
    void Stop() override {}
};

class StaticPlain : public ComponentBase
{
public:
    StaticPlain(IApplication& application, ILibrary& library, const String& name)
        : ComponentBase(application, library, name, ComponentCategory::Service, 7, false)
    {
    }
};

class StaticTestLibrary : public LibraryBase
{
public:
    explicit StaticTestLibrary(AppDomain& appDomain) : LibraryBase(appDomain, KivVersion::GetCurrent())
    {
        this->AddComponentFactoryMethod("Controller", [this](IApplication& application, const String& name) {
            return std::make_shared<StaticController>(application, *this, name, ComponentCategory::System, false);
        });
        this->AddComponentFactoryMethod("SingletonController", [this](IApplication& application, const String& name) {
            return std::make_shared<StaticController>(application, *this, name, ComponentCategory::Custom, true);
        });
        this->AddComponentFactoryMethod("Plain", [this](IApplication& application, const String& name) {
            return std::make_shared<StaticPlain>(application, *this, name);
        });
        this->AddComponentFactoryMethod(
            "Null", [](IApplication&, const String&) { return std::shared_ptr<IComponent>(); });
    }
};

ILibrary& StaticTestLibraryMain(AppDomain& appDomain)
{
    static StaticTestLibrary library(appDomain);
    return library;
}

namespace
{

using Acf::Tests::MessageOf;
using Acf::Tests::ReadLines;
using Lines = std::vector<std::string>;

constexpr const char* demoType = "Kiv::System::Acf::Tests::Demo::DemoComponent";
constexpr const char* demoPlainType = "Kiv::System::Acf::Tests::Demo::DemoPlainComponent";

class ProcessManagerTest : public Acf::Tests::AcfTest
{
protected:
    void SetUp() override
    {
        AcfTest::SetUp();
        ::setenv("KIV_ACF_DEMO_DIR", tempDir.c_str(), 1);
        auto& registry = StaticLibrariesLoader::GetRegisteredLibararies();
        savedRegistry = registry;
        registry.assign({&StaticTestLibraryMain});
        manager = std::make_unique<ProcessManager>(application, shutdownState);
        manager->LoadStaticLibraries();
        manager->LoadLibrary("Demo.Library", KIV_ACF_DEMO_LIBRARY);
    }

    void TearDown() override
    {
        manager->Dispose();
        manager.reset();
        StaticLibrariesLoader::GetRegisteredLibararies() = savedRegistry;
        ::unsetenv("KIV_ACF_DEMO_DIR");
        AcfTest::TearDown();
    }

    Lines Record(const std::string& component) const { return ReadLines(tempDir / (component + ".record")); }
    void RequestFailure(const std::string& component, const std::string& phase) const
    {
        std::ofstream(tempDir / (component + ".fail")) << phase;
    }
    void ClearRecord(const std::string& component) const { std::filesystem::remove(tempDir / (component + ".record")); }

    Internal::ApplicationShutdownState shutdownState;
    std::unique_ptr<ProcessManager> manager;
    StaticLibrariesLoader::LibraryMainFunctions savedRegistry;
};

TEST_F(ProcessManagerTest, BuildUpUndoesAFailingPhase)
{
    const Lines settings{"Created", "Initialize", "SubscribeServices", "LoadSettings", "SetupSettings",
        "PublishServices"};
    auto upTo = [&](const std::string& phase) {
        Lines lines;
        for (const std::string& line : Lines{"Created", "Initialize", "SubscribeServices", "LoadSettings",
                 "SetupSettings", "PublishServices", "LoadConfig", "SetupConfig", "Start"})
        {
            lines.push_back(line);
            if (line == phase)
            {
                break;
            }
        }
        return lines;
    };
    struct Case
    {
        std::string phase;
        Lines undo;
    };
    const std::vector<Case> cases{
        {"Initialize", {"Dispose", "Destroyed"}},
        {"SubscribeServices", {"Dispose", "Destroyed"}},
        {"LoadSettings", {"Dispose", "Destroyed"}},
        {"SetupSettings", {"Dispose", "Destroyed"}},
        {"PublishServices", {"Dispose", "Destroyed"}},
        {"LoadConfig", {"ResetConfig", "Dispose", "Destroyed"}},
        {"SetupConfig", {"ResetConfig", "Dispose", "Destroyed"}},
        {"Start", {"Stop", "ResetConfig", "Dispose", "Destroyed"}},
    };
    for (const Case& c : cases)
    {
        const std::string name = "Fail" + c.phase;
        RequestFailure(name, c.phase);
        EXPECT_EQ("Demo component '" + name + "' failed in " + c.phase + " as requested.",
            MessageOf([&] { manager->BuildUpComponent(String(name), demoType, "Demo.Library", ""); }));
        Lines expected = upTo(c.phase);
        expected.insert(expected.end(), c.undo.begin(), c.undo.end());
        EXPECT_EQ(expected, Record(name)) << c.phase;
        EXPECT_EQ(nullptr, manager->GetComponentProvider().GetComponent(String(name))) << c.phase;
        // The name can be created again.
        std::filesystem::remove(tempDir / (name + ".fail"));
        EXPECT_NO_THROW(manager->BuildUpComponent(String(name), demoType, "Demo.Library", ""));
    }
}

TEST_F(ProcessManagerTest, AFailingUndoStepReplacesThePhaseFailure)
{
    std::ofstream(tempDir / "settings.txt") << "failPhase=ResetConfig\n";
    RequestFailure("c1", "SetupConfig");
    // SetupConfig fails, then its undo ResetConfig fails too: Dispose and
    // the unregistration are skipped and the newer exception wins.
    EXPECT_EQ("Demo component 'c1' failed in ResetConfig as requested.",
        MessageOf([&] { manager->BuildUpComponent("c1", demoType, "Demo.Library", Temp("settings.txt")); }));
    EXPECT_EQ((Lines{"Created", "Initialize", "SubscribeServices", "LoadSettings", "SetupSettings", "PublishServices",
                  "LoadConfig", "SetupConfig", "ResetConfig"}),
        Record("c1"));
    EXPECT_NE(nullptr, manager->GetComponentProvider().GetComponent("c1"));
}

TEST_F(ProcessManagerTest, TearDownRunsEveryStepAndReportsTheLastFailure)
{
    struct Case
    {
        std::string failing;
        std::string message;
    };
    const std::vector<Case> cases{
        {"", "<no exception>"},
        {"Stop", "Stopping of component 'c1' failed"},
        {"ResetConfig", "Stopping of component 'c1' failed"},
        {"Dispose", "Diposing of component 'c1' failed"},
    };
    for (const Case& c : cases)
    {
        manager->BuildUpComponent("c1", demoType, "Demo.Library", "");
        ClearRecord("c1");
        RequestFailure("c1", c.failing);
        EXPECT_EQ(c.message, MessageOf([&] { manager->TearDownComponent("c1"); })) << c.failing;
        EXPECT_EQ((Lines{"Stop", "ResetConfig", "Dispose", "Destroyed"}), Record("c1")) << c.failing;
        EXPECT_EQ(nullptr, manager->GetComponentProvider().GetComponent("c1"));
    }
    EXPECT_EQ("Component 'c1' does not exists", MessageOf([&] { manager->TearDownComponent("c1"); }));
}

TEST_F(ProcessManagerTest, PhaseByUnknownNameIsRefusedNotDereferenced)
{
    const std::string expected = "Component 'nope' does not exist";
    EXPECT_EQ(expected, MessageOf([&] { manager->InitializeComponent("nope"); }));
    EXPECT_EQ(expected, MessageOf([&] { manager->LoadComponentSettings("nope", "x"); }));
    EXPECT_EQ(expected, MessageOf([&] { manager->StartComponent("nope"); }));
    EXPECT_EQ(expected, MessageOf([&] { manager->StopComponent("nope"); }));
    EXPECT_EQ(expected, MessageOf([&] { manager->PowerDownComponent("nope"); }));
    EXPECT_EQ(expected, MessageOf([&] { manager->DestroyComponent("nope"); }));
}

TEST_F(ProcessManagerTest, PhasesByNameReachTheComponentAndStartStopOnlyControllers)
{
    const auto properties = manager->CreateComponent(demoPlainType, "p1", "Demo.Library");
    EXPECT_TRUE(properties.IsSystemComponent);
    EXPECT_FALSE(properties.IsControllerComponent);
    EXPECT_EQ(ComponentCategory::System, properties.Category);
    manager->InitializeComponent("p1");
    manager->StartComponent("p1");
    manager->StopComponent("p1");
    manager->PowerDownComponent("p1");
    EXPECT_EQ((Lines{"Created", "Initialize", "PowerDown"}), Record("p1"));

    const auto controller = manager->CreateComponent(demoType, "c1", "Demo.Library");
    EXPECT_TRUE(controller.IsControllerComponent);
    EXPECT_FALSE(controller.IsSystemComponent);
    EXPECT_EQ(ComponentBase::GetDefaultStartOrder(), controller.StartOrder);
    manager->StartComponent("c1");
    manager->StopComponent("c1");
    EXPECT_EQ((Lines{"Created", "Start", "Stop"}), Record("c1"));
    EXPECT_EQ("Component 'c1' yet exists", MessageOf([&] { manager->CreateComponent(demoType, "c1", "Demo.Library"); }));
}

TEST_F(ProcessManagerTest, FactoriesWithoutAComponentAreRefused)
{
    EXPECT_EQ("CreateComponent: Can't create component 'n1' of type Kiv::System::Acf::Tests::Demo::NullComponent, "
              "because no registered factory method for this type exists.",
        MessageOf([&] { manager->CreateComponent("Kiv::System::Acf::Tests::Demo::NullComponent", "n1", "Demo.Library"); }));
    EXPECT_EQ("CreateStaticComponent: Can't create component 'n2' of type Null, because no registered factory method "
              "for this type exists.",
        MessageOf([&] { manager->CreateComponent("Null", "n2", ""); }));
    EXPECT_EQ("CreateStaticComponent: Can't create component 'n3' of type Unknown, because no registered factory "
              "method for this type exists.",
        MessageOf([&] { manager->CreateStaticComponent("Unknown", "n3"); }));
    EXPECT_EQ("CreateComponent: Can't create component 'n4' of type 'Unknown', because no registered factory method "
              "for this type exists.",
        MessageOf([&] { manager->CreateComponent("Unknown", "n4", "Demo.Library"); }));
    EXPECT_EQ("Library 'Other' not found.", MessageOf([&] { manager->CreateComponent(demoType, "n5", "Other"); }));

    std::filesystem::copy_file(KIV_ACF_NO_ENTRY_LIBRARY, tempDir / "libNoEntry.so");
    manager->LoadLibrary("NoEntry.Library", Temp("libNoEntry.so"));
    EXPECT_EQ("CreateComponent: Can't create component 'n6' of type X, because no registered factory method for "
              "this type exists.",
        MessageOf([&] { manager->CreateComponent("X", "n6", "NoEntry.Library"); }));
    EXPECT_TRUE(manager->GetComponentProvider().GetComponents().empty());
}

TEST_F(ProcessManagerTest, StaticLibraryComponentsReportTheirControllerAndSystemFlags)
{
    // Regression: a controller component from a static library was reported
    // as no controller component and so never started.
    const auto controller = manager->CreateComponent("Controller", "s1", "");
    EXPECT_TRUE(controller.IsControllerComponent);
    EXPECT_TRUE(controller.IsSystemComponent);
    EXPECT_EQ(42u, controller.StartOrder);
    const auto plain = manager->CreateStaticComponent("Plain", "s2");
    EXPECT_FALSE(plain.IsControllerComponent);
    EXPECT_TRUE(plain.IsSystemComponent);
    EXPECT_EQ(ComponentCategory::Service, plain.Category);
}

TEST_F(ProcessManagerTest, SingletonComponentClassOnlyOnce)
{
    manager->CreateComponent("Controller", "s1", "");
    EXPECT_EQ("Component type Kiv::System::Acf::Internal::Pm::Tests::StaticController is a singleton and might only "
              "be instantiated once.",
        MessageOf([&] { manager->CreateComponent("SingletonController", "s2", ""); }));
    manager->CreateComponent("Controller", "s3", "");
    EXPECT_EQ(2u, manager->GetComponentProvider().GetComponents().size());
}

TEST_F(ProcessManagerTest, LibrariesAreCountedAndUnloadedAtZero)
{
    EXPECT_TRUE(manager->TryLoadLibrary("Demo.Library", "/nonexistent/other/path.so"));
    EXPECT_EQ(2, manager->GetLibrary("Demo.Library").loadCount);
    manager->UnloadLibrary("Demo.Library");
    EXPECT_EQ(1, manager->GetLibrary("Demo.Library").loadCount);
    manager->UnloadLibrary("Demo.Library");
    EXPECT_EQ("Library 'Demo.Library' not found.", MessageOf([&] { manager->GetLibrary("Demo.Library"); }));
    EXPECT_EQ("Could not find library 'Demo.Library'.", MessageOf([&] { manager->UnloadLibrary("Demo.Library"); }));
    EXPECT_EQ("Library '/nonexistent/libx.so' does not exist.",
        MessageOf([&] { manager->LoadLibrary("X", "/nonexistent/x.dll"); }));
    EXPECT_EQ("Library 'X' not found.", MessageOf([&] { manager->GetLibrary("X"); }));
}

TEST_F(ProcessManagerTest, DisposeReleasesComponentsAndUnloadsEveryLibrary)
{
    manager->LoadLibrary("Demo.Library", KIV_ACF_DEMO_LIBRARY);
    manager->BuildUpComponent("c1", demoType, "Demo.Library", "");
    ClearRecord("c1");
    manager->Dispose();
    EXPECT_EQ(Lines{"Destroyed"}, Record("c1")) << "no phase is called by Dispose";
    EXPECT_TRUE(manager->GetComponentProvider().GetComponents().empty());
    EXPECT_EQ("Library 'Demo.Library' not found.", MessageOf([&] { manager->GetLibrary("Demo.Library"); }));
}

TEST_F(ProcessManagerTest, LogsLibrariesAndComponentsAtDebugAndPhasesAtTrace)
{
    using Commons::Diagnostics::Logging::Tests::RecordingAppender;
    log4cplus::helpers::SharedObjectPtr<RecordingAppender> recorder(new RecordingAppender());
    log4cplus::Logger logger = log4cplus::Logger::getInstance("Kiv.System.Acf.Internal.Pm.ProcessManager");
    logger.addAppender(log4cplus::SharedAppenderPtr(recorder.get()));

    manager->LoadLibrary("Demo.Library", "ignored because loaded");
    manager->CreateComponent(demoType, "c1", "Demo.Library");
    manager->InitializeComponent("c1");
    manager->LoadComponentSettings("c1", "/s/c1.settings");
    manager->StartComponent("c1");
    manager->ResetComponentConfig("c1");
    manager->CreateComponent(demoPlainType, "p1", "Demo.Library");
    manager->StartComponent("p1");
    RequestFailure("p1", "PowerDown");
    EXPECT_NE("<no exception>", MessageOf([&] { manager->PowerDownComponent("p1"); }));
    manager->DestroyComponent("c1");
    manager->UnloadLibrary("Demo.Library");
    manager->UnloadLibrary("Demo.Library");
    manager->CreateComponent("Plain", "s1", "");
    logger.removeAppender(log4cplus::SharedAppenderPtr(recorder.get()));

    const std::string version = KivVersion::GetCurrent().ToString().GetStdString();
    const std::vector<std::pair<std::string, std::string>> expected{
        {"DEBUG", "Component 'c1' of type '" + std::string(demoType) + "' (Version " + version +
                      ") from library 'Demo.Library created."},
        {"TRACE", "Initialize of component 'c1' called."},
        {"TRACE", "LoadSettings of component 'c1' with path '/s/c1.settings' called."},
        {"TRACE", "Start of component 'c1' called."},
        {"TRACE", "Reset config of component 'c1' called."},
        {"DEBUG", "Component 'p1' of type '" + std::string(demoPlainType) + "' (Version " + version +
                      ") from library 'Demo.Library created."},
        {"DEBUG", "Component 'c1' destroyed."},
        {"DEBUG", "Shared Library 'Demo.Library' unloaded."},
        {"DEBUG", "Component 's1' of type 'Plain' from static library created."},
    };
    std::vector<std::pair<std::string, std::string>> logged;
    for (const RecordingAppender::Entry& entry : recorder->GetEntries())
    {
        logged.emplace_back(entry.levelName, entry.message);
    }
    EXPECT_EQ(expected, logged);
}

TEST_F(ProcessManagerTest, LoadingLogsTheNameAndPath)
{
    using Commons::Diagnostics::Logging::Tests::RecordingAppender;
    log4cplus::helpers::SharedObjectPtr<RecordingAppender> recorder(new RecordingAppender());
    log4cplus::Logger logger = log4cplus::Logger::getInstance("Kiv.System.Acf.Internal.Pm.ProcessManager");
    logger.addAppender(log4cplus::SharedAppenderPtr(recorder.get()));
    manager->LoadLibrary("Other.Library", KIV_ACF_DEMO_LIBRARY);
    logger.removeAppender(log4cplus::SharedAppenderPtr(recorder.get()));
    EXPECT_EQ(std::vector<std::string>{"Shared Library 'Other.Library' with path '" +
                                       std::string(KIV_ACF_DEMO_LIBRARY) + "' loaded."},
        recorder->GetMessages());
}

// Regression: a failing ResetConfig raised the stop's text and its cause was
// lost; the raised text stays, and the cause of each failed step is logged.
TEST_F(ProcessManagerTest, TearDownLogsTheCauseOfEachFailedStep)
{
    using Commons::Diagnostics::Logging::Tests::RecordingAppender;
    manager->BuildUpComponent("c1", demoType, "Demo.Library", "");
    RequestFailure("c1", "ResetConfig");
    log4cplus::helpers::SharedObjectPtr<RecordingAppender> recorder(new RecordingAppender());
    log4cplus::Logger logger = log4cplus::Logger::getInstance("Kiv.System.Acf.Internal.Pm.ProcessManager");
    logger.addAppender(log4cplus::SharedAppenderPtr(recorder.get()));
    EXPECT_EQ("Stopping of component 'c1' failed", MessageOf([&] { manager->TearDownComponent("c1"); }));
    logger.removeAppender(log4cplus::SharedAppenderPtr(recorder.get()));
    std::vector<std::string> errors;
    for (const RecordingAppender::Entry& entry : recorder->GetEntries())
    {
        if (entry.levelName == "ERROR")
        {
            errors.push_back(entry.message);
        }
    }
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ(0u, errors[0].find("Tearing down component 'c1': ResetConfig failed: ")) << errors[0];
    EXPECT_NE(std::string::npos, errors[0].find("Demo component 'c1' failed in ResetConfig as requested."))
        << errors[0];
}

TEST_F(ProcessManagerTest, ShutdownProcessRequestsShutdownWithoutRestart)
{
    shutdownState.RequestShutdown(true);
    manager->ShutdownProcess();
    manager->ShutdownProcess();
    EXPECT_TRUE(shutdownState.IsShutdownRequested());
    EXPECT_FALSE(shutdownState.IsRestartRequested());
    EXPECT_EQ(0, shutdownState.Run());
}

TEST_F(ProcessManagerTest, SetEnvironmentVariableChangesAKnownVariable)
{
    Commons::Environment::Data::GetInstance().AddDefaultVariable("KIV_ACF_TEST_VARIABLE", "before");
    EXPECT_TRUE(manager->SetEnvironmentVariable("KIV_ACF_TEST_VARIABLE", "after"));
    String value;
    ASSERT_TRUE(Commons::Environment::GetVariableValue("KIV_ACF_TEST_VARIABLE", value));
    EXPECT_EQ("after", value);
    EXPECT_STREQ("after", ::getenv("KIV_ACF_TEST_VARIABLE"));
}

} // namespace
} // namespace Kiv::System::Acf::Internal::Pm::Tests
