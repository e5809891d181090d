// The acf settings document: defaults, the elements and their values, the
// order in which files meet, path resolution and the refusal to write.
#include "Kiv/System/Acf/Internal/Settings/AcfSettings.hpp"
#include "Kiv/System/Acf/Internal/Settings/AcfSettingsLoader.hpp"
#include "Kiv/System/Acf/Tests/AcfDocumentTestBase.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/NotImplementedException.hpp"
#include "Kiv/System/Commons/Xml/XmlBuffer.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"

#include <gtest/gtest.h>

#include <string>

namespace Kiv::System::Acf::Tests
{
namespace
{

using namespace Kiv::System::Acf::Internal::Settings;
using Commons::Diagnostics::Logging::LogLevel;

std::string Doc(const std::string& body)
{
    return "<?xml version=\"1.0\"?>\n<AcfSettingsDocument schemaVersion=\"1.0\">\n" + body + "\n</AcfSettingsDocument>\n";
}

class AcfSettingsTest : public AcfDocumentTestBase
{
protected:
    void Load(const std::string& body, AcfSettings& settings)
    {
        AcfSettingsLoader::Load(this->Write("Default.acf.settings", Doc(body)), settings, false);
    }

    std::string LoadFailure(const std::string& body)
    {
        AcfSettings settings;
        return InnermostFailure([&] { this->Load(body, settings); });
    }
};

void ExpectDefaults(const AcfSettings& settings)
{
    const ProcessSettings& process = settings.GetProcessSettings();
    EXPECT_FALSE(process.IsSingleProcess());
    EXPECT_EQ(6000, process.GetStartWaitTime());
    EXPECT_EQ(3000, process.GetStopWaitTime());
    EXPECT_EQ(1000, process.GetWatchdogIdleTime());
    EXPECT_EQ(1000, process.GetWatchdogDelayTime());
    EXPECT_EQ(-1, process.GetDefaultProcessAffinityMask());
    EXPECT_EQ(LogLevel::None, settings.GetLogSettings().GetLogLevel());
    EXPECT_EQ("", settings.GetLogSettings().GetLogDir());
    EXPECT_FALSE(settings.GetLogSettings().HasLogDir());
    EXPECT_EQ("", settings.GetLogSettings().GetConfigFile());
    EXPECT_EQ("", settings.GetRscSettings().GetPath());
    EXPECT_EQ("", settings.GetNmSettings().GetPath());
    EXPECT_FALSE(settings.GetNmSettings().HasPath());
    EXPECT_EQ("", settings.GetSecuritySettings().GetPath());
    EXPECT_FALSE(settings.GetSecuritySettings().HasPath());
}

TEST(AcfSettingsDefaultsTest, ADefaultConstructedSettingsHoldsTheDefaults)
{
    const AcfSettings settings;
    ExpectDefaults(settings);
    EXPECT_TRUE(settings.GetEnvironmentVariables().GetNormalVariables().empty());
}

TEST_F(AcfSettingsTest, ADocumentWithOnlyVariablesKeepsTheDefaults)
{
    AcfSettings settings;
    this->Load(R"(<EnvironmentVariables><EnvironmentVariable name="ACFTEST_ONLY" value="1"/></EnvironmentVariables>)",
        settings);
    ExpectDefaults(settings);
    EXPECT_EQ("1", RegistryValue("ACFTEST_ONLY"));
}

TEST_F(AcfSettingsTest, ReadsEveryElement)
{
    AcfSettings settings;
    this->Load(R"(
  <LogSettings logLevel="Warning" logDir="logs" configFile="/etc/log.properties"/>
  <NmSettings path="Nm.settings"/>
  <RscSettings path="/opt/Rsc.settings"/>
  <SecuritySettings path="sec/Security.settings"/>
  <ProcessSettings singleProcess="true" startWaitTime="10s" stopWaitTime="2500ms" watchdogIdleTime="1m"
                   watchdogDelayTime="250000us" defaultProcessAffinityMask="+6"/>)",
        settings);
    EXPECT_EQ(LogLevel::Warning, settings.GetLogSettings().GetLogLevel());
    EXPECT_EQ(this->Path("logs"), settings.GetLogSettings().GetLogDir());
    EXPECT_TRUE(settings.GetLogSettings().HasLogDir());
    EXPECT_EQ("/etc/log.properties", settings.GetLogSettings().GetConfigFile());
    EXPECT_EQ(this->Path("Nm.settings"), settings.GetNmSettings().GetPath());
    EXPECT_EQ("/opt/Rsc.settings", settings.GetRscSettings().GetPath());
    EXPECT_EQ(this->Path("sec/Security.settings"), settings.GetSecuritySettings().GetPath());
    const ProcessSettings& process = settings.GetProcessSettings();
    EXPECT_TRUE(process.IsSingleProcess());
    EXPECT_EQ(10000, process.GetStartWaitTime());
    EXPECT_EQ(2500, process.GetStopWaitTime());
    EXPECT_EQ(60000, process.GetWatchdogIdleTime());
    EXPECT_EQ(250, process.GetWatchdogDelayTime());
    // A mask, kept as written: 6 allows cores 1 and 2; it is not core 6.
    EXPECT_EQ(6, process.GetDefaultProcessAffinityMask());
}

TEST_F(AcfSettingsTest, SettingsDocumentCases)
{
    struct Case
    {
        const char* body;
        const char* message; // the start of the innermost message; "<none>" for success
    };
    const Case cases[] = {
        {R"(<ProcessSettings/>)", "GetAttributeValue failed for mandatory attribute: singleProcess elementName: ProcessSettings"},
        {R"(<ProcessSettings singleProcess="maybe"/>)", "wrong boolean value for attribute singleProcess"},
        {R"(<ProcessSettings singleProcess="false" startWaitTime="soon"/>)",
            "TryGetAttributeValueDuration failed for attribute 'startWaitTime' in element 'ProcessSettings': invalid "
            "duration format in value 'soon'"},
        {R"(<ProcessSettings singleProcess="false" watchdogDelayTime="5 fortnights"/>)",
            "TryGetAttributeValueDuration failed for attribute 'watchdogDelayTime' in element 'ProcessSettings': "
            "invalid duration format in value '5 fortnights'"},
        {R"(<ProcessSettings singleProcess="false" defaultProcessAffinityMask=""/>)",
            "Cast of attribute defaultProcessAffinityMask to int failed value: "},
        {R"(<ProcessSettings singleProcess="false" defaultProcessAffinityMask="0x3"/>)",
            "Cast of attribute defaultProcessAffinityMask to int failed value: 0x3"},
        {R"(<ProcessSettings singleProcess="false" defaultProcessAffinityMask="2147483648"/>)",
            "Cast of attribute defaultProcessAffinityMask to int failed value: 2147483648"},
        {R"(<ProcessSettings singleProcess="false" defaultProcessAffinityMask="-1"/>)", "<none>"},
        {R"(<LogSettings logLevel="Loud"/>)",
            "Invalid string for Enum 'Kiv::Enum<Kiv::System::Commons::Diagnostics::Logging::LogLevel>' occurs: Loud"},
        {R"(<EnvironmentVariables><EnvironmentVariable value="x"/></EnvironmentVariables>)",
            "GetAttributeValue failed for mandatory attribute: name elementName: EnvironmentVariable"},
        {R"(<EnvironmentVariables><EnvironmentVariable name="ACFTEST_X"/></EnvironmentVariables>)",
            "GetAttributeValue failed for mandatory attribute: value elementName: EnvironmentVariable"},
        {R"(<Settings/>)", "Invalid XML element 'Settings' detected. ("},
        {R"(<RscSettings><Child/></RscSettings>)", "Invalid XML element 'Child' detected. ("},
        {R"(<EnvironmentVariables><Variable/></EnvironmentVariables>)", "Invalid XML element 'Variable' detected. ("},
        {R"(<Includes><Include/></Includes>)", "GetAttributeValue failed for mandatory attribute: path elementName: Include"},
        {R"(<RscSettings path="$ACFTEST_UNDEFINED$/Rsc.settings"/>)", "Invalid parameter value: 'input' = '$ACFTEST_UNDEFINED$/Rsc.settings': Placeholder expression is invalid."},
    };
    for (const Case& c : cases)
    {
        const std::string failure = this->LoadFailure(c.body);
        EXPECT_TRUE(failure.starts_with(c.message)) << c.body << "\n" << failure;
    }
}

TEST_F(AcfSettingsTest, AFailedProcessSettingsElementKeepsWhatItReadBefore)
{
    AcfSettings settings;
    EXPECT_THROW(this->Load(R"(<ProcessSettings singleProcess="true" startWaitTime="1s" stopWaitTime="x"/>)", settings),
        Commons::InvalidConfigException);
    EXPECT_TRUE(settings.GetProcessSettings().IsSingleProcess());
    EXPECT_EQ(1000, settings.GetProcessSettings().GetStartWaitTime());
    EXPECT_EQ(3000, settings.GetProcessSettings().GetStopWaitTime());
}

TEST_F(AcfSettingsTest, PathElementsWithoutPathTakeTheirDefaultFileNames)
{
    AcfSettings settings;
    this->Load(R"(<RscSettings/><NmSettings path=""/><LogSettings logDir=""/>
      <SecuritySettings path="/first"/><SecuritySettings/>)", settings);
    // Relative, not joined to the document's folder.
    EXPECT_EQ("Rsc.settings", settings.GetRscSettings().GetPath());
    EXPECT_EQ("", settings.GetNmSettings().GetPath());
    EXPECT_FALSE(settings.GetNmSettings().HasPath());
    EXPECT_EQ("", settings.GetLogSettings().GetLogDir());
    EXPECT_FALSE(settings.GetLogSettings().HasLogDir());
    EXPECT_EQ("", settings.GetSecuritySettings().GetPath());
}

TEST_F(AcfSettingsTest, RepeatedProcessSettingsOverwriteAndNeedSingleProcessAgain)
{
    AcfSettings settings;
    this->Load(R"(<ProcessSettings singleProcess="true" startWaitTime="1s"/>
      <ProcessSettings singleProcess="false" stopWaitTime="2s"/>)", settings);
    EXPECT_FALSE(settings.GetProcessSettings().IsSingleProcess());
    EXPECT_EQ(1000, settings.GetProcessSettings().GetStartWaitTime());
    EXPECT_EQ(2000, settings.GetProcessSettings().GetStopWaitTime());
    EXPECT_TRUE(this->LoadFailure(R"(<ProcessSettings singleProcess="true"/><ProcessSettings stopWaitTime="2s"/>)")
                    .starts_with("GetAttributeValue failed for mandatory attribute: singleProcess"));
}

TEST_F(AcfSettingsTest, PathsResolveAgainstTheFileThatHoldsThemAndThenTheirPlaceholders)
{
    this->Write("other/Included.acf.settings", Doc(R"(
  <EnvironmentVariables><EnvironmentVariable name="KIV_PATH_ACFTEST_BASE" value="base"/></EnvironmentVariables>
  <LogSettings configFile="log/Log.properties"/>)"));
    AcfSettings settings;
    this->Load(R"(<Includes><Include path="other/Included.acf.settings"/></Includes>
      <NmSettings path="$KIV_PATH_ACFTEST_BASE$/Nm.settings"/>)", settings);
    EXPECT_EQ(this->Path("other/log/Log.properties"), settings.GetLogSettings().GetConfigFile());
    // Not joined while reading; the placeholder is replaced by the published value.
    EXPECT_EQ(this->Path("other/base") + "/Nm.settings", settings.GetNmSettings().GetPath());
}

TEST_F(AcfSettingsTest, IncludedFilesAreReadFirstInFirstOut)
{
    // Main includes A and B; A includes C. The files meet in the order Main,
    // A, B, C, so the override of C is the last and wins.
    this->Write("A.acf.settings", Doc(R"(<Includes><Include path="C.acf.settings"/></Includes>
      <EnvironmentVariables><EnvironmentVariable name="ACFTEST_ORDER" value="A" override="true"/></EnvironmentVariables>)"));
    this->Write("B.acf.settings", Doc(R"(
      <EnvironmentVariables><EnvironmentVariable name="ACFTEST_ORDER" value="B" override="true"/></EnvironmentVariables>)"));
    this->Write("C.acf.settings", Doc(R"(
      <EnvironmentVariables><EnvironmentVariable name="ACFTEST_ORDER" value="C" override="true"/></EnvironmentVariables>)"));
    AcfSettings settings;
    this->Load(R"(<Includes><Include path="A.acf.settings"/><Include path="B.acf.settings"/></Includes>)", settings);
    EXPECT_EQ("C", RegistryValue("ACFTEST_ORDER"));
}

TEST_F(AcfSettingsTest, AMissingFileFailsAndPublishesNothing)
{
    AcfSettings settings;
    EXPECT_EQ("Could not load XML file: " + this->Path("none.acf.settings"),
        InnermostFailure([&] { AcfSettingsLoader::Load(this->Path("none.acf.settings"), settings, false); }));

    this->Write("Broken.acf.settings", Doc(R"(
  <EnvironmentVariables><EnvironmentVariable name="ACFTEST_BEFORE" value="1"/></EnvironmentVariables>
  <ProcessSettings/>)"));
    EXPECT_THROW(AcfSettingsLoader::Load(this->Path("Broken.acf.settings"), settings, false),
        Commons::InvalidConfigException);
    EXPECT_EQ("<none>", RegistryValue("ACFTEST_BEFORE"));
    EXPECT_EQ(1u, settings.GetEnvironmentVariables().GetNormalVariables().count("ACFTEST_BEFORE"));
}

TEST_F(AcfSettingsTest, OnlyProcessSettingsMayBeWritten)
{
    AcfSettings settings;
    Commons::Xml::XmlConfigDocument document(AcfSettings::documentXmlName, settings);
    Commons::Xml::XmlSerializationContext context(document, Kiv::BasicVersion(1, 0, 0, 0));
    Commons::Xml::XmlBuffer buffer;
    Commons::Xml::XmlWriter writer(buffer, true, "UTF-8");
    RscSettings rsc;
    NmSettings nm;
    SecuritySettings security;
    LogSettings log;
    Commons::Xml::IXmlSerializable* objects[] = {&settings, &rsc, &nm, &security, &log};
    for (Commons::Xml::IXmlSerializable* object : objects)
    {
        EXPECT_EQ("The operation 'WriteXml' is not implemented yet.",
            InnermostFailure([&] { object->WriteXml(writer, context); }));
        EXPECT_THROW(object->WriteXml(writer, context), Commons::NotImplementedException);
    }
    ProcessSettings process;
    EXPECT_NO_THROW(process.WriteXml(writer, context));
}

} // namespace
} // namespace Kiv::System::Acf::Tests
