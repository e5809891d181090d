// The environment registry and the core library's start-up and tear-down.
#include "Kiv/System/Commons/Environment.hpp"

#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Configuration/PlaceholderExpression.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/OpenSslAdapter.hpp"
#include "Kiv/System/Commons/Runtime/Process.hpp"
#include "Kiv/System/Commons/Security/IdentityStoreProvider.hpp"
#include "Kiv/System/Commons/Security/Internal/EngineManager.hpp"
#include "Kiv/System/Commons/Security/TrustStoreProvider.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"
#include "Kiv/System/Commons/Tests/RuntimeTestEnvironment.hpp"
#include "Kiv/System/Commons/XmlException.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::System::Commons::Tests
{
namespace
{

using Diagnostics::Logging::LogLevel;
using Diagnostics::Logging::LogManager;
using Diagnostics::Logging::Tests::RecordingAppender;
using Runtime::Process;
using Runtime::Tests::EnvironmentTest;
using Runtime::Tests::Failure;
using Runtime::Tests::ProcessProbe;
using Security::Internal::EngineManager;

// The value of a variable, or "<none>".
std::string ValueOf(const char* name)
{
    String value("<none>");
    Environment::GetVariableValue(name, value);
    return value.GetStdString();
}

std::string DefaultValueOf(const char* name)
{
    String value("<none>");
    Environment::GetDefaultVariableValue(name, value);
    return value.GetStdString();
}

std::string ProcessValueOf(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "<none>";
}

// How the test-only child program sees a variable: 0 with the value, 1 with
// another one, 3 without it.
std::int32_t ChildSees(const char* name, const char* value)
{
    Process process;
    std::int32_t exitCode = -1;
    EXPECT_EQ(0, process.StartBlocking("", ProcessProbe, Process::ArgumentList{"env", name, value}, exitCode));
    return exitCode;
}

// A registry with a log manager and a recorder of what reaches log4cplus, and
// variables of the test's own that are gone from the process afterwards.
class EnvironmentRegistryTest : public EnvironmentTest
{
protected:
    using Recorder = log4cplus::helpers::SharedObjectPtr<RecordingAppender>;

    void SetUp() override
    {
        EnvironmentTest::SetUp();
        LogManager::Create(LogLevel::Debug, nullptr, false, nullptr);
        this->recorder = Recorder(new RecordingAppender());
        log4cplus::Logger::getRoot().addAppender(log4cplus::SharedAppenderPtr(this->recorder.get()));
    }

    void TearDown() override
    {
        Kiv::Singleton<EngineManager>::DisposeInstance();
        LogManager::Dispose();
        for (const char* name : {"KIVT_ENV_A", "KIVT_ENV_B", "KIVT_ENV_OS", "KIVT_ENV_CHILD", "TPM_KEY_PASS",
                                 "TPM_SRK_PASS", "@KIV_BUILD_CONFIG"})
        {
            unsetenv(name);
        }
        EnvironmentTest::TearDown();
    }

    static Environment::Data& Data()
    {
        return Environment::Data::GetInstance();
    }

    Recorder recorder;
};

TEST_F(EnvironmentRegistryTest, TheOverriddenValueIsInForceAndSetVariableChangesOnlyIt)
{
    EXPECT_EQ("Release", ValueOf("@KIV_BUILD_CONFIG"));
    EXPECT_EQ("Release", DefaultValueOf(Environment::KivBuildConfigVariableName));

    EXPECT_TRUE(Data().AddDefaultVariable("KIVT_ENV_A", "base"));
    EXPECT_FALSE(Data().AddDefaultVariable("KIVT_ENV_A", "second")) << "the first value stays";
    EXPECT_TRUE(Data().AddOverriddenVariable("KIVT_ENV_A", "over"));
    EXPECT_EQ("over", ValueOf("KIVT_ENV_A"));
    EXPECT_EQ("base", DefaultValueOf("KIVT_ENV_A"));

    EXPECT_TRUE(Environment::SetVariable("KIVT_ENV_A", "changed"));
    EXPECT_EQ("changed", ValueOf("KIVT_ENV_A"));
    EXPECT_EQ("base", DefaultValueOf("KIVT_ENV_A"));
    EXPECT_EQ(0, ChildSees("KIVT_ENV_A", "changed")) << "children start with the value in force";

    EXPECT_TRUE(Data().AddDefaultVariable("KIVT_ENV_B", "b"));
    EXPECT_TRUE(Environment::SetVariable("KIVT_ENV_B", "b2"));
    EXPECT_EQ("b2", DefaultValueOf("KIVT_ENV_B"));
    EXPECT_FALSE(Data().SetOverriddenVariable("KIVT_ENV_B", "x")) << "no overridden value to replace";
    EXPECT_EQ("b2", ValueOf("KIVT_ENV_B"));

    std::set<String> names;
    Data().GetVariableNames(names);
    EXPECT_EQ((std::set<String>{"@KIV_BUILD_CONFIG", "KIVT_ENV_A", "KIVT_ENV_B"}), names);
}

TEST_F(EnvironmentRegistryTest, UnknownNamesAreAnsweredFromTheProcessEnvironmentOnly)
{
    ASSERT_EQ(0, setenv("KIVT_ENV_OS", "os", 1));
    EXPECT_EQ("os", ValueOf("KIVT_ENV_OS"));
    EXPECT_EQ("os", DefaultValueOf("KIVT_ENV_OS"));
    EXPECT_FALSE(Environment::SetVariable("KIVT_ENV_OS", "new")) << "SetVariable never creates a variable";
    EXPECT_EQ("os", ProcessValueOf("KIVT_ENV_OS"));

    for (const char* name : {"KIVT_ENV_MISSING", "KIVT_ENV_OS=os", ""})
    {
        EXPECT_EQ("<none>", ValueOf(name)) << name;
    }
    String value("unchanged");
    EXPECT_FALSE(Environment::GetVariableValue(nullptr, value));
    EXPECT_FALSE(Environment::SetVariable(nullptr, "x"));
    EXPECT_FALSE(Data().AddDefaultVariable(nullptr, "x"));
    EXPECT_EQ("unchanged", value);
}

TEST_F(EnvironmentRegistryTest, RegisteringExportsEveryKnownNameExceptEmptyOnes)
{
    Data().AddDefaultVariable("KIVT_ENV_A", "a");
    Data().AddOverriddenVariable("KIVT_ENV_B", "b");
    Data().AddDefaultVariable("", "empty name");
    Environment::RegisterEnvironmentVariables();
    EXPECT_EQ("a", ProcessValueOf("KIVT_ENV_A"));
    EXPECT_EQ("b", ProcessValueOf("KIVT_ENV_B"));
    EXPECT_EQ("Release", ProcessValueOf("@KIV_BUILD_CONFIG"));
    for (const auto& entry : this->recorder->GetEntries())
    {
        EXPECT_EQ(std::string::npos, entry.message.find("Could not register")) << entry.message;
    }

    EXPECT_FALSE(Environment::RegisterEnvironmentVariable("", "x"));
    EXPECT_FALSE(Environment::RegisterEnvironmentVariable("KIVT_ENV_A=x", "y"));
    EXPECT_TRUE(Environment::RegisterEnvironmentVariable("KIVT_ENV_A", "direct"));
    EXPECT_EQ("direct", ProcessValueOf("KIVT_ENV_A"));
}

// Pins that a failed export is reported (and the walk goes on) instead of
// passing as done.
TEST_F(EnvironmentRegistryTest, AFailedExportIsLoggedAndTheOthersGoOn)
{
    Data().AddDefaultVariable("KIVT_ENV_A=", "bad name");
    Data().AddDefaultVariable("KIVT_ENV_B", "b");
    Environment::RegisterEnvironmentVariables();
    EXPECT_EQ("b", ProcessValueOf("KIVT_ENV_B"));
    EXPECT_TRUE(Environment::SetVariable("KIVT_ENV_A=", "still bad")) << "the registry has the value";
    EXPECT_EQ("still bad", ValueOf("KIVT_ENV_A="));
    const std::string expected = "Could not register environment variable 'KIVT_ENV_A=' to system.";
    std::vector<std::string> errors;
    for (const auto& entry : this->recorder->GetEntries())
    {
        if (entry.level == log4cplus::ERROR_LOG_LEVEL)
        {
            errors.push_back(entry.message);
        }
    }
    // Only the start-up export touches the process environment.
    EXPECT_EQ((std::vector<std::string>{expected}), errors);
}

TEST_F(EnvironmentRegistryTest, AVariableSetLaterIsSeenByAChildProcess)
{
    Data().AddDefaultVariable("KIVT_ENV_CHILD", "old");
    Environment::RegisterEnvironmentVariables();
    EXPECT_EQ(0, ChildSees("KIVT_ENV_CHILD", "old"));
    ASSERT_TRUE(Environment::SetVariable("KIVT_ENV_CHILD", "new value, with blanks"));
    EXPECT_EQ(0, ChildSees("KIVT_ENV_CHILD", "new value, with blanks"));
}

TEST_F(EnvironmentRegistryTest, PlaceholdersResolveFromTheRegistry)
{
    Data().AddDefaultVariable("KIVT_ENV_A", "registry");
    const Configuration::PlaceholderExpression expression;
    EXPECT_EQ("registry/Release", expression.Resolve("$KIVT_ENV_A$/$@KIV_BUILD_CONFIG$"));
}

// Pins the secret pass phrase: it stays in the registry and never reaches the
// process environment (so no child inherits it) or the log.
TEST_F(EnvironmentRegistryTest, TheTpmPassPhraseStaysOutOfChildProcessesAndTheLog)
{
    // What a configuration or the parent may have put there before.
    ASSERT_EQ(0, setenv("TPM_KEY_PASS", "configured", 1));
    Data().AddOverriddenVariable("TPM_KEY_PASS", "configured");

    Kiv::Singleton<EngineManager>::CreateInstance("", "abcdefghij");
    EXPECT_EQ("abcdefghij", ValueOf("TPM_SRK_PASS"));
    EXPECT_EQ("abcdefghij", ValueOf("TPM_KEY_PASS"));
    EXPECT_EQ("abcdefghij", DefaultValueOf("TPM_SRK_PASS"));
    EXPECT_EQ("<none>", ProcessValueOf("TPM_SRK_PASS"));
    EXPECT_NE("abcdefghij", ProcessValueOf("TPM_KEY_PASS"));
    EXPECT_EQ(3, ChildSees("TPM_KEY_PASS", "abcdefghij"));
    EXPECT_EQ(3, ChildSees("TPM_KEY_PASS", "configured")) << "nor what the parent put there";

    Environment::RegisterEnvironmentVariables();
    EXPECT_FALSE(Environment::RegisterEnvironmentVariable("TPM_SRK_PASS", "abcdefghij"));
    EXPECT_EQ(3, ChildSees("TPM_SRK_PASS", "abcdefghij"));

    Environment::LogVariables();
    bool listed = false;
    for (const auto& entry : this->recorder->GetEntries())
    {
        EXPECT_EQ(std::string::npos, entry.message.find("abcdefghij")) << entry.message;
        listed = listed || entry.message.rfind("TPM_SRK_PASS = ", 0) == 0;
    }
    EXPECT_TRUE(listed) << "the name is listed, its value masked";

    EXPECT_EQ("Target has no ENGINE-support. Please verify settings",
              Failure([] { (void)Kiv::Singleton<EngineManager>::GetInstance().GetEngine(); }));
}

TEST_F(EnvironmentRegistryTest, AnUnknownTpmEngineIsRefusedAfterThePassPhraseIsSet)
{
    const std::string message = Failure([] { EngineManager manager("kiv-no-such-engine", "pass"); });
    EXPECT_EQ(0u, message.rfind("OpenSSL TPM engine 'kiv-no-such-engine' not avaliable: ", 0)) << message;
    EXPECT_EQ("pass", ValueOf("TPM_KEY_PASS"));
}

TEST_F(EnvironmentRegistryTest, LoggingListsNamesWithADefaultValue)
{
    Data().AddDefaultVariable("KIVT_ENV_A", "base");
    Data().AddOverriddenVariable("KIVT_ENV_A", "over");
    Data().AddOverriddenVariable("KIVT_ENV_B", "only overridden");
    Environment::LogVariables();
    std::vector<std::string> listed;
    for (const auto& entry : this->recorder->GetEntries())
    {
        if (entry.loggerName == "Kiv::System::Commons::Environment")
        {
            EXPECT_EQ(log4cplus::DEBUG_LOG_LEVEL, entry.level);
            listed.push_back(entry.message);
        }
    }
    EXPECT_EQ((std::vector<std::string>{"@KIV_BUILD_CONFIG = Release",
                                        "KIVT_ENV_A = over (is overriden, base value=base)"}),
              listed);
}

// Pins the lock around the registry and the C library's environment:
// SetVariable runs while other threads read variables (a race there corrupts
// the maps or reads a freed environment array).
TEST_F(EnvironmentRegistryTest, SetVariableMayRunWhileOtherThreadsRead)
{
    Data().AddDefaultVariable("KIVT_ENV_A", "v0");
    ASSERT_EQ(0, setenv("KIVT_ENV_OS", "os", 1));
    std::atomic<bool> stop{false};
    std::atomic<int> wrongValues{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
    {
        readers.emplace_back([&] {
            while (!stop.load())
            {
                const std::string value = ValueOf("KIVT_ENV_A");
                if (value.size() < 2 || value[0] != 'v')
                {
                    ++wrongValues;
                }
                if (ValueOf("KIVT_ENV_OS") != "os")
                {
                    ++wrongValues;
                }
            }
        });
    }
    for (int round = 0; round < 2000; ++round)
    {
        ASSERT_TRUE(Environment::SetVariable("KIVT_ENV_A", String("v" + std::to_string(round))));
    }
    stop = true;
    for (std::thread& reader : readers)
    {
        reader.join();
    }
    EXPECT_EQ(0, wrongValues.load());
    EXPECT_EQ("v1999", ValueOf("KIVT_ENV_A"));
}

// Pins that the process environment does not change after start-up:
// log4cplus, OpenSSL and the C library read it without the registry's lock,
// so a later SetVariable (a secret one included) only reaches the registry
// and the children started from then on.
TEST_F(EnvironmentRegistryTest, SetVariableLeavesTheProcessEnvironmentAlone)
{
    Data().AddDefaultVariable("KIVT_ENV_A", "start-up");
    Environment::RegisterEnvironmentVariables();
    ASSERT_EQ("start-up", ProcessValueOf("KIVT_ENV_A"));

    // Readers of the C library's environment beside the writer: a setenv or
    // unsetenv here is a race the thread sanitizer reports.
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop.load())
        {
            static_cast<void>(std::getenv("KIVT_ENV_A"));
            static_cast<void>(std::getenv("TPM_KEY_PASS"));
        }
    });
    for (int round = 0; round < 200; ++round)
    {
        ASSERT_TRUE(Environment::SetVariable("KIVT_ENV_A", String("run-time " + std::to_string(round))));
    }
    Kiv::Singleton<EngineManager>::CreateInstance("", "abcdefghij");
    stop = true;
    reader.join();

    EXPECT_EQ("start-up", ProcessValueOf("KIVT_ENV_A"));
    EXPECT_EQ("run-time 199", ValueOf("KIVT_ENV_A"));
    EXPECT_EQ(0, ChildSees("KIVT_ENV_A", "run-time 199"));
    EXPECT_EQ(3, ChildSees("TPM_KEY_PASS", "abcdefghij"));
}

TEST_F(EnvironmentRegistryTest, SecuritySetUpFillsTheProvidersFromTheSettingsDocument)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kiv-env-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path document = folder / "security.xml";
    std::ofstream(document) << "<?xml version=\"1.0\"?>\n"
                               "<SecuritySettingsDocument schemaVersion=\"2.0\">\n"
                               "  <SecuritySettings>\n"
                               "    <IdentityStore path=\"ids\"/>\n"
                               "    <IdentityStore editPath=\"$KIVT_ENV_A$/edit\"/>\n"
                               "    <TrustStore path=\"/abs/trust\" editPath=\"trusted\"/>\n"
                               "    <Unknown/>\n"
                               "    <TpmSettings><TpmSetting/></TpmSettings>\n"
                               "  </SecuritySettings>\n"
                               "</SecuritySettingsDocument>\n";
    Data().AddDefaultVariable("KIVT_ENV_A", "/var/kiv");

    Environment::SetupSettings(0);
    Environment::SetupSecuritySettings(String(document.string()));
    EXPECT_TRUE(OpenSslAdapter::IsCreated());
    const auto& identities = Security::IdentityStoreProvider::GetInstance();
    EXPECT_EQ((std::vector<String>{String((folder / "ids").string()), "/var/kiv/edit"}), identities.GetSearchPaths());
    EXPECT_EQ("/var/kiv/edit", identities.GetEditPath());
    const auto& trust = Security::TrustStoreProvider::GetInstance();
    const String trusted((folder / "trusted").string());
    EXPECT_EQ((std::vector<String>{"/abs/trust", trusted}), trust.GetSearchPaths());
    EXPECT_EQ(trusted, trust.GetEditPath());
    EXPECT_TRUE(Kiv::Singleton<EngineManager>::IsCreated());

    EXPECT_NE(std::string::npos, Failure([] { Environment::SetupTrustStore({}, ""); }).find("was created yet!"));

    std::ofstream(document, std::ios::trunc) << "<SecuritySettingsDocument><SecuritySettings/>"
                                                "</SecuritySettingsDocument>";
    try
    {
        Environment::SetupSecuritySettings(String(document.string()));
        ADD_FAILURE() << "a document without TpmSettings was accepted";
    }
    catch (const InvalidConfigException& e)
    {
        ASSERT_NE(nullptr, e.GetInnerException());
        EXPECT_EQ(0u, e.GetInnerException()->GetMessage().rfind("Missing XML element 'TpmSettings' (", 0));
    }
    std::ofstream(document, std::ios::trunc)
        << "<SecuritySettingsDocument><SecuritySettings><TpmSettings><TpmSetting engineName=\"a\"/>"
           "<TpmSetting/></TpmSettings></SecuritySettings></SecuritySettingsDocument>";
    EXPECT_THROW(Environment::SetupSecuritySettings(String(document.string())), InvalidConfigException);
    std::filesystem::remove_all(folder);

    // Tear-down removes all of it; a second Dispose finds nothing to do.
    Kiv::Singleton<EngineManager>::DisposeInstance();
    LogManager::Dispose();
    Environment::Dispose();
    EXPECT_FALSE(OpenSslAdapter::IsCreated());
    EXPECT_FALSE(Security::IdentityStoreProvider::IsCreated());
    EXPECT_FALSE(Environment::Data::IsCreated());
    EXPECT_FALSE(Ve::Internal::ServiceFactory::IsCreated());
    Environment::Dispose();
}

TEST_F(EnvironmentRegistryTest, AnEmptySettingsPathGivesStoresWithoutPaths)
{
    Environment::SetupSecuritySettings("");
    EXPECT_EQ((std::vector<String>{""}), Security::IdentityStoreProvider::GetInstance().GetSearchPaths());
    EXPECT_EQ("", Security::TrustStoreProvider::GetInstance().GetEditPath());
    EXPECT_TRUE(Kiv::Singleton<EngineManager>::IsCreated());
}

TEST(EnvironmentWithoutRegistryTest, ReadsTheProcessEnvironmentAndRefusesToExport)
{
    ASSERT_FALSE(Environment::Data::IsCreated());
    ASSERT_EQ(0, setenv("KIVT_ENV_OS", "os", 1));
    EXPECT_EQ("os", ValueOf("KIVT_ENV_OS"));
    EXPECT_EQ("Data of Environment was not created yet.", Failure([] { Environment::RegisterEnvironmentVariables(); }));
    EXPECT_THROW(Environment::RegisterEnvironmentVariables(), InvalidOperationException);
    EXPECT_NE(std::string::npos, Failure([] { Environment::SetVariable("KIVT_ENV_OS", "x"); }).find("was not created yet!"));
    EXPECT_EQ("os", ProcessValueOf("KIVT_ENV_OS"));
    unsetenv("KIVT_ENV_OS");
    // Nothing to tear down is no error.
    Environment::Dispose();
}

} // namespace
} // namespace Kiv::System::Commons::Tests
