#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"
#include "Kiv/System/Watchdog/Internal/SystemWatchdogConfig.hpp"
#include "Kiv/System/Watchdog/Internal/SystemWatchdogSettings.hpp"
#include "Kiv/System/Watchdog/Tests/WatchdogTestSupport.hpp"

namespace Kiv::System::Watchdog::Tests
{
namespace
{

// The whole text of the system's exception that the action throws, inner
// exceptions included; empty when it throws nothing.
std::string MessageOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Kiv::Exception& e)
    {
        return e.ToString().GetStdString();
    }
    return "";
}
using Commons::Xml::XmlConfigDocument;
using Internal::SystemWatchdogConfig;
using Internal::SystemWatchdogSettings;

class SettingsDocumentTest : public WatchdogTest
{
protected:
    // Loads a settings document whose root holds the given content, as the
    // instance "Wd" reads it.
    SystemWatchdogSettings Load(const std::string& content)
    {
        SystemWatchdogSettings settings;
        settings.fullComponentName = "Wd";
        const std::string path = Temp("Watchdog.settings");
        WriteFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<SystemWatchdogSettingsDocument schemaVersion=\"1.0\">" +
                            content + "</SystemWatchdogSettingsDocument>\n");
        XmlConfigDocument document("SystemWatchdogSettingsDocument", settings);
        document.Load(path);
        return settings;
    }

    std::string Primary(const std::string& inner)
    {
        return "<SystemWatchdogSettings><Wd.Settings role=\"primary\"><SystemWatchdogSettingsPrimary configFile=\"" +
               Temp("cfg/Watchdog.config") + "\">" + inner +
               "</SystemWatchdogSettingsPrimary></Wd.Settings></SystemWatchdogSettings>";
    }

    std::string ResetMinutes(const std::string& value)
    {
        return Primary("<RebootCounterSettings><RebootCounterResetTimeMinutes value=\"" + value +
                       "\"/></RebootCounterSettings>");
    }
};

TEST_F(SettingsDocumentTest, APrimaryElementFillsEveryRecord)
{
    const SystemWatchdogSettings settings = Load(Primary(
        "<WatchdogDeviceSettings deviceName=\"/dev/watchdog1\"/>"
        "<WatchdogDaemonSettings daemonConfigFile=\"" + Temp("x/y/watchdog.conf") +
        "\" daemonPath=\"/usr/sbin/watchdog\" daemonStartArgs=\"-v\" pidFileDir=\"" + Temp("pids/") + "\">"
        "<WatchdogDaemonConfigParameters>"
        "<WatchdogDaemonConfigParameter name=\"interval\" value=\"1\"/>"
        "<WatchdogDaemonConfigParameter name=\"log-dir\" value=\"var/log\"/>"
        "</WatchdogDaemonConfigParameters></WatchdogDaemonSettings>"
        "<ImplizitWatchdogThreadsSettings enabled=\"1\"><ImplizitWatchdogThreads>"
        "<ImplizitWatchdogThread name=\"a\" priority=\"5\" cycle=\"1500ms\"/>"
        "<ImplizitWatchdogThread name=\"b\" priority=\"6\" cycle=\"2s\"/>"
        "</ImplizitWatchdogThreads></ImplizitWatchdogThreadsSettings>"
        "<RebootCounterSettings><RebootCounterFileName value=\"" + Temp("counter/rebootCounter") + "\"/>"
        "<RebootCounterResetTimeMinutes value=\"71582\"/><RebootCounterLevelReady value=\"3\"/>"
        "<RebootCounterLevelSafe value=\"5\"/></RebootCounterSettings>"
        "<Unknown><Deep/></Unknown>"));
    const auto& p = settings.primarySettings;
    EXPECT_EQ(settings.role, "primary");
    EXPECT_EQ(p.configFile, Temp("cfg/Watchdog.config"));
    EXPECT_EQ(p.deviceSettings.deviceName, "/dev/watchdog1");
    EXPECT_EQ(p.daemonSettings.daemonConfigFile, Temp("x/y/watchdog.conf"));
    EXPECT_TRUE(std::filesystem::is_directory(Temp("x/y")));
    EXPECT_TRUE(std::filesystem::is_directory(Temp("pids")));
    EXPECT_TRUE(std::filesystem::is_directory(Temp("counter")));
    EXPECT_EQ(p.daemonSettings.daemonStartArgs, "-v");
    EXPECT_EQ(p.daemonSettings.processDirectory, "/proc/");
    ASSERT_EQ(p.daemonSettings.configParameters.size(), 2u);
    // A value without a leading "$" stays as written, even if it looks like a path.
    EXPECT_EQ(p.daemonSettings.configParameters[1].value, "var/log");
    EXPECT_TRUE(p.implizitWatchdogThreadsEnabled);
    ASSERT_EQ(p.implizitWatchdogThreads.size(), 2u);
    EXPECT_EQ(p.implizitWatchdogThreads[0].cycle, 1500);
    EXPECT_EQ(p.implizitWatchdogThreads[1].priority, 6);
    EXPECT_EQ(p.rebootCounterSettings.fileName, Temp("counter/rebootCounter"));
    EXPECT_EQ(p.rebootCounterSettings.resetTimeMinutes, 71582u);
    EXPECT_EQ(p.rebootCounterSettings.levelReady, 3);
    EXPECT_EQ(p.rebootCounterSettings.levelSafe, 5);
}

TEST_F(SettingsDocumentTest, RolesAndInstanceElements)
{
    struct Case
    {
        std::string content;
        std::string role;
    };
    const std::vector<Case> cases{
        {"<SystemWatchdogSettings><Other.Settings role=\"primary\"/></SystemWatchdogSettings>", ""},
        {"<SystemWatchdogSettings><wd.Settings role=\"primary\"/></SystemWatchdogSettings>", ""},
        {"<SystemWatchdogSettings><Wd.Settings role=\"Primary\"/></SystemWatchdogSettings>", "Primary"},
        {"<SystemWatchdogSettings><Wd.Settings role=\"secondary\"/></SystemWatchdogSettings>", "secondary"},
        {"<SystemWatchdogSettings><Wd.Settings role=\"secondary\"><Wd.Settings role=\"primary\"/></Wd.Settings>"
         "</SystemWatchdogSettings>",
            "primary"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(Load(c.content).role, c.role);
    }
}

TEST_F(SettingsDocumentTest, WithoutRebootCounterSettingsTheDefaultsStay)
{
    const SystemWatchdogSettings settings = Load(Primary(""));
    EXPECT_EQ(settings.primarySettings.rebootCounterSettings.resetTimeMinutes, 60u);
    EXPECT_EQ(settings.primarySettings.rebootCounterSettings.fileName, "");
}

// 71583 minutes would make 12704 ms of the 32-bit millisecond count, and a
// leading "-" would wrap: both are refused (regression: accepted).
TEST_F(SettingsDocumentTest, ResetTimesThatDoNotFitAreRefused)
{
    for (const char* value : {"71583", "4294967295", "-1", "abc"})
    {
        SCOPED_TRACE(value);
        EXPECT_NE(MessageOf([&] { Load(ResetMinutes(value)); }), "");
    }
    EXPECT_NE(MessageOf([&] { Load(ResetMinutes("abc")); }).find("Cast of attribute value to unsigned int failed value: abc"),
        std::string::npos);
}

TEST_F(SettingsDocumentTest, MissingAttributesNameThemselves)
{
    EXPECT_NE(MessageOf([&] { Load(Primary("<WatchdogDeviceSettings/>")); })
                  .find("GetAttributeValue failed for mandatory attribute: deviceName elementName: WatchdogDeviceSettings"),
        std::string::npos);
    EXPECT_NE(MessageOf([&] {
        Load(Primary("<ImplizitWatchdogThreadsSettings enabled=\"true\"><ImplizitWatchdogThreads>"
                     "<ImplizitWatchdogThread name=\"a\" priority=\"1\"/></ImplizitWatchdogThreads>"
                     "</ImplizitWatchdogThreadsSettings>"));
    }).find("GetAttributeValueDuration failed for mandatory attribute: cycle elementName: ImplizitWatchdogThread"),
        std::string::npos);
    EXPECT_NE(MessageOf([&] {
        Load(Primary("<ImplizitWatchdogThreadsSettings enabled=\"true\"><ImplizitWatchdogThreads>"
                     "<ImplizitWatchdogThread name=\"a\" priority=\"1\" cycle=\"soon\"/></ImplizitWatchdogThreads>"
                     "</ImplizitWatchdogThreadsSettings>"));
    }).find("invalid duration format in value 'soon'"),
        std::string::npos);
}

// An empty parameter value is the document's error, not a bare range error
// of the standard library; the parameters before it stay read.
TEST_F(SettingsDocumentTest, AnEmptyDaemonParameterValueIsAnXmlError)
{
    const std::string daemon = "<WatchdogDaemonSettings daemonConfigFile=\"" + Temp("run/watchdog.conf") +
                               "\" daemonPath=\"p\" daemonStartArgs=\"\" pidFileDir=\"" + Temp("run/") +
                               "\"><WatchdogDaemonConfigParameters>"
                               "<WatchdogDaemonConfigParameter name=\"interval\" value=\"1\"/>"
                               "<WatchdogDaemonConfigParameter name=\"timeout\" value=\"\"/>"
                               "</WatchdogDaemonConfigParameters></WatchdogDaemonSettings>";
    EXPECT_NE(MessageOf([&] { Load(Primary(daemon)); })
                  .find("Empty attribute value in element WatchdogDaemonConfigParameter: the daemon parameter 'timeout' "
                        "needs a value"),
        std::string::npos);
}

class ConfigDocumentTest : public WatchdogTest
{
protected:
    SystemWatchdogConfig Load(const std::string& content, bool initial = false)
    {
        SystemWatchdogConfig config;
        config.isPlcAllowedToStartAfterHwWatchdog = initial;
        const std::string path = Temp("Watchdog.config");
        WriteFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SystemWatchdogConfigDocument schemaVersion=\"1.0\">" +
                            content + "</SystemWatchdogConfigDocument>\n");
        XmlConfigDocument document("SystemWatchdogConfigDocument", config);
        document.Load(path);
        return config;
    }
};

TEST_F(ConfigDocumentTest, ReadsTheLastValueAndSavesItBack)
{
    struct Case
    {
        std::string content;
        bool initial;
        bool expected;
    };
    const std::string element = "<isPlcAllowedToStartAfterHwWatchdog value=\"";
    const std::vector<Case> cases{
        {"", true, true},
        {"<SystemWatchdogConfig>" + element + "1\"/></SystemWatchdogConfig>", false, true},
        {"<SystemWatchdogConfig>" + element + "true\"/>" + element + "0\"/></SystemWatchdogConfig>", true, false},
        {"<SystemWatchdogConfig>" + element + "true\"/></SystemWatchdogConfig><SystemWatchdogConfig>" + element +
                "false\"/></SystemWatchdogConfig>",
            true, false},
        {element + "1\"/>", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.content);
        SystemWatchdogConfig config = Load(c.content, c.initial);
        EXPECT_EQ(config.isPlcAllowedToStartAfterHwWatchdog, c.expected);
    }
    SystemWatchdogConfig config = Load("<SystemWatchdogConfig>" + element + "1\"/></SystemWatchdogConfig>");
    XmlConfigDocument document("SystemWatchdogConfigDocument", config);
    document.Save(Temp("saved.config"));
    EXPECT_NE(ReadFile(Temp("saved.config")).find("<isPlcAllowedToStartAfterHwWatchdog value=\"true\"/>"), std::string::npos);
    config.ResetConfig();
    document.Save(Temp("saved.config"));
    EXPECT_NE(ReadFile(Temp("saved.config")).find("value=\"false\""), std::string::npos);
}

TEST_F(ConfigDocumentTest, AMissingValueFailsTheLoad)
{
    EXPECT_NE(MessageOf([&] { Load("<SystemWatchdogConfig><isPlcAllowedToStartAfterHwWatchdog/></SystemWatchdogConfig>"); })
                  .find("GetAttributeValue failed for mandatory attribute: value elementName: "
                        "isPlcAllowedToStartAfterHwWatchdog"),
        std::string::npos);
}

} // namespace
} // namespace Kiv::System::Watchdog::Tests
