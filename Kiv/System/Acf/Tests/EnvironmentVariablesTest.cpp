// The framework environment variables: kinds of definition, the order of
// publishing, circles, deprecated names and the element's writing.
#include "Kiv/System/Acf/Internal/Settings/AcfSettings.hpp"
#include "Kiv/System/Acf/Internal/Settings/AcfSettingsLoader.hpp"
#include "Kiv/System/Acf/Internal/Settings/EnvironmentVariables.hpp"
#include "Kiv/System/Acf/Tests/AcfDocumentTestBase.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Xml/MultiXmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/XmlBuffer.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace Kiv::System::Acf::Tests
{
namespace
{

using namespace Kiv::System::Acf::Internal::Settings;
using String = Kiv::BasicString<char>;

std::string Doc(const std::string& variables)
{
    return "<?xml version=\"1.0\"?>\n<AcfSettingsDocument schemaVersion=\"1.0\">\n<EnvironmentVariables>\n" + variables
           + "\n</EnvironmentVariables>\n</AcfSettingsDocument>\n";
}

class EnvironmentVariablesTest : public AcfDocumentTestBase
{
protected:
    // Reads the variables written as "Default.acf.settings", without publishing.
    void Read(const std::string& variables, AcfSettings& settings, const std::string& file = "Default.acf.settings")
    {
        Commons::Xml::MultiXmlConfigDocument document(AcfSettings::documentXmlName, settings);
        document.Load(String(this->Write(file, Doc(variables))));
    }

    void Load(const std::string& variables, AcfSettings& settings)
    {
        AcfSettingsLoader::Load(this->Write("Default.acf.settings", Doc(variables)), settings, false);
    }

    std::string LoadFailure(const std::string& variables)
    {
        AcfSettings settings;
        return InnermostFailure([&] { this->Load(variables, settings); });
    }
};

TEST_F(EnvironmentVariablesTest, VariablesArePublishedAfterTheVariablesTheyName)
{
    // In name order A would come first; it names B, which names C.
    AcfSettings settings;
    this->Load(R"(
  <EnvironmentVariable name="KIV_PATH_ACFTEST_A" value="$KIV_PATH_ACFTEST_B$/sub"/>
  <EnvironmentVariable name="KIV_PATH_ACFTEST_B" value="$KIV_PATH_ACFTEST_C$/b"/>
  <EnvironmentVariable name="KIV_PATH_ACFTEST_C" value="/abs"/>)",
        settings);
    EXPECT_EQ("/abs/b/sub", RegistryValue("KIV_PATH_ACFTEST_A"));
    EXPECT_EQ("/abs/b", RegistryValue("KIV_PATH_ACFTEST_B"));
    ASSERT_NE(nullptr, std::getenv("KIV_PATH_ACFTEST_A"));
    EXPECT_STREQ("/abs/b/sub", std::getenv("KIV_PATH_ACFTEST_A"));
    const EnvironmentVariable& a = settings.GetEnvironmentVariables().GetNormalVariables().at("KIV_PATH_ACFTEST_A");
    EXPECT_TRUE(a.IsPublished());
    EXPECT_EQ("$KIV_PATH_ACFTEST_B$/sub", a.GetValue());
}

TEST_F(EnvironmentVariablesTest, ACircleNamesBothVariables)
{
    EXPECT_EQ("Environment variable 'ACFTEST_SELF' causes a circular dependency of variable 'ACFTEST_SELF'",
        this->LoadFailure(R"(<EnvironmentVariable name="ACFTEST_SELF" value="x$ACFTEST_SELF$"/>)"));
    EXPECT_EQ("Environment variable 'ACFTEST_B' causes a circular dependency of variable 'ACFTEST_A'",
        this->LoadFailure(R"(<EnvironmentVariable name="ACFTEST_A" value="$ACFTEST_B$"/>
                             <EnvironmentVariable name="ACFTEST_B" value="$ACFTEST_A$"/>)"));
    AcfSettings settings;
    EXPECT_THROW(this->Load(R"(<EnvironmentVariable name="ACFTEST_A" value="$ACFTEST_B$"/>
                               <EnvironmentVariable name="ACFTEST_B" value="$ACFTEST_A$"/>)", settings),
        Commons::InvalidConfigException);
}

TEST_F(EnvironmentVariablesTest, AnOverrideIsInForceForValuesThatNameIt)
{
    AcfSettings settings;
    this->Load(R"(
  <EnvironmentVariable name="ACFTEST_DIR" value="/default"/>
  <EnvironmentVariable name="ACFTEST_DIR" value="/first" override="true"/>
  <EnvironmentVariable name="ACFTEST_DIR" value="/override" override="true"/>
  <EnvironmentVariable name="ACFTEST_USER" value="$ACFTEST_DIR$/x"/>
  <EnvironmentVariable name="ACFTEST_LONE" value="lone" override="true"/>)",
        settings);
    EXPECT_EQ("/override/x", RegistryValue("ACFTEST_USER"));
    EXPECT_EQ("/override", RegistryValue("ACFTEST_DIR"));
    String value;
    EXPECT_TRUE(Commons::Environment::GetDefaultVariableValue("ACFTEST_DIR", value));
    EXPECT_EQ("/default", value);
    EXPECT_EQ("lone", RegistryValue("ACFTEST_LONE"));
    EXPECT_TRUE(this->Logged("Overridden variable 'ACFTEST_LONE' does not have a base definition."));
    EXPECT_TRUE(this->Logged("Environment variable 'ACFTEST_DIR' was overriden twice with different values, new value is: /override"));
}

// Fault pinned: a value naming a variable that only an override defines was
// taken for unknown, because overrides are published after all normal ones.
TEST_F(EnvironmentVariablesTest, AValueMayNameAVariableThatOnlyAnOverrideDefines)
{
    AcfSettings settings;
    this->Load(R"(
  <EnvironmentVariable name="ACFTEST_A_USER" value="$ACFTEST_Z_ONLY_OVERRIDDEN$/x"/>
  <EnvironmentVariable name="ACFTEST_Z_ONLY_OVERRIDDEN" value="/z" override="true"/>)",
        settings);
    EXPECT_EQ("/z/x", RegistryValue("ACFTEST_A_USER"));
}

TEST_F(EnvironmentVariablesTest, DefinitionKindsMeetAsTheFilesAreRead)
{
    struct Case
    {
        const char* variables;
        const char* message; // "<none>" for success
    };
    const Case cases[] = {
        {R"(<EnvironmentVariable name="ACFTEST_T" value="1"/><EnvironmentVariable name="ACFTEST_T" value="1"/>)", "<none>"},
        {R"(<EnvironmentVariable name="ACFTEST_T" value="1"/>
            <EnvironmentVariable name="ACFTEST_T" value="2"/>)", "Environment variable 'ACFTEST_T' is already defined! ("},
        {R"(<EnvironmentVariable name="ACFTEST_T" value="1" override="true" redefine="1"/>)",
            "Environment variable 'ACFTEST_T' sets attribute 'redefine' and 'override' to 'true', this is not supported ("},
        {R"(<EnvironmentVariable name="ACFTEST_T" value="1" redefine="true"/>)",
            "Environment variable 'ACFTEST_T' was redefined without a basic definition!"},
        {R"(<EnvironmentVariable name="ACFTEST_T" value="$ACFTEST_NOWHERE$"/>)",
            "Cannot publish environment variable 'ACFTEST_NOWHERE' because it does not exists."},
        {R"(<EnvironmentVariable name="ACFTEST_T" value="$ACFTEST_OPEN"/>)",
            "Missing end tag '$' im placeholder expression '$ACFTEST_OPEN'"},
        {R"(<EnvironmentVariable name="ACFTEST_T" value="1" override="maybe"/>)", "wrong boolean value for attribute override"},
    };
    for (const Case& c : cases)
    {
        const std::string failure = this->LoadFailure(c.variables);
        EXPECT_TRUE(failure.starts_with(c.message)) << c.variables << "\n" << failure;
    }
    EXPECT_TRUE(this->Logged("Environment variable 'ACFTEST_T' was defined twice with different values"));
    const std::string located = this->LoadFailure(R"(<EnvironmentVariable name="ACFTEST_T" value="1"/>
            <EnvironmentVariable name="ACFTEST_T" value="2"/>)");
    EXPECT_TRUE(located.ends_with("Default.acf.settings:5)")) << located;
}

TEST_F(EnvironmentVariablesTest, ARedefinitionReplacesTheNormalDefinitionAtPublishing)
{
    AcfSettings settings;
    this->Load(R"(
  <EnvironmentVariable name="ACFTEST_R" value="old"/>
  <EnvironmentVariable name="ACFTEST_R" value="first" redefine="true"/>
  <EnvironmentVariable name="ACFTEST_R" value="new" redefine="true"/>)",
        settings);
    EXPECT_EQ("new", RegistryValue("ACFTEST_R"));
}

TEST_F(EnvironmentVariablesTest, TheObsoleteOverrideAttributeCountsOnlyWithoutTheNewOne)
{
    AcfSettings settings;
    this->Read(R"(
  <EnvironmentVariable name="ACFTEST_O1" value="1" overridden="true"/>
  <EnvironmentVariable name="ACFTEST_O2" value="1" override="false" overridden="true"/>)",
        settings);
    EXPECT_EQ(1u, settings.GetEnvironmentVariables().GetOverriddenVariables().count("ACFTEST_O1"));
    EXPECT_EQ(1u, settings.GetEnvironmentVariables().GetNormalVariables().count("ACFTEST_O2"));
}

TEST_F(EnvironmentVariablesTest, AVariableOfTheProcessEnvironmentMayBeNamedAndIsNotPublishedAgain)
{
    ASSERT_EQ(0, ::setenv("ACFTEST_FROM_OS", "/os", 1));
    AcfSettings settings;
    this->Load(R"(<EnvironmentVariable name="ACFTEST_USES_OS" value="$ACFTEST_FROM_OS$/x"/>)", settings);
    EXPECT_EQ("/os/x", RegistryValue("ACFTEST_USES_OS"));
    String value;
    EXPECT_FALSE(Commons::Environment::Data::GetInstance().TryGetDefaultVariableValue("ACFTEST_FROM_OS", value));
}

TEST_F(EnvironmentVariablesTest, PathVariablesAreJoinedToTheFolderOfTheirFile)
{
    this->Write("sub/dir/Included.acf.settings", Doc(R"(
  <EnvironmentVariable name="KIV_PATH_ACFTEST_REL" value="data"/>
  <EnvironmentVariable name="KIV_COMPONENT:ACFTEST_SWITCH" value="relative/looking"/>)"));
    AcfSettings settings;
    AcfSettingsLoader::Load(this->Write("Default.acf.settings",
                                "<AcfSettingsDocument><Includes><Include path=\"sub/dir/Included.acf.settings\"/>"
                                "</Includes></AcfSettingsDocument>"),
        settings, false);
    EXPECT_EQ(this->Path("sub/dir/data"), RegistryValue("KIV_PATH_ACFTEST_REL"));
    EXPECT_EQ("relative/looking", RegistryValue("KIV_COMPONENT:ACFTEST_SWITCH"));
}

TEST_F(EnvironmentVariablesTest, DeprecatedFilesMapOldNamesToNewOnes)
{
    AcfSettings settings;
    this->Read(R"(<EnvironmentVariable name="ACFTEST_OLD" value="$ACFTEST_NEW$"/>
                  <EnvironmentVariable name="ACFTEST_LOOP1" value="$ACFTEST_LOOP2$"/>
                  <EnvironmentVariable name="ACFTEST_LOOP2" value="$ACFTEST_LOOP1$"/>
                  <EnvironmentVariable name="ACFTEST_SELFMAP" value="$ACFTEST_SELFMAP$"/>)",
        settings, "Deprecated.acf.settings");
    AcfSettings other;
    this->Read(R"(<EnvironmentVariable name="ACFTEST_OTHER_OLD" value="$ACFTEST_NEW$"/>)", other, "Some.acf.settings");

    EnvironmentVariables& variables = settings.GetEnvironmentVariables();
    String newName("unchanged");
    EXPECT_TRUE(variables.ResolveDeprecatedVariableName("ACFTEST_OLD", newName));
    EXPECT_EQ("ACFTEST_NEW", newName);
    newName = "unchanged";
    EXPECT_FALSE(variables.ResolveDeprecatedVariableName("ACFTEST_NEW", newName));
    EXPECT_EQ("unchanged", newName);
    EXPECT_FALSE(other.GetEnvironmentVariables().ResolveDeprecatedVariableName("ACFTEST_OTHER_OLD", newName));

    EXPECT_TRUE(variables.AddVariable(EnvironmentVariable("ACFTEST_OLD", "/over", true), false));
    EXPECT_EQ("/over", variables.GetOverriddenVariables().at("ACFTEST_NEW").GetValue());
    // Fault pinned: mappings that lead back to a name recursed without end.
    EXPECT_TRUE(variables.AddVariable(EnvironmentVariable("ACFTEST_LOOP1", "/loop", true), false));
    EXPECT_TRUE(variables.AddVariable(EnvironmentVariable("ACFTEST_SELFMAP", "/self", true), false));
    EXPECT_EQ("/loop", variables.GetOverriddenVariables().at("ACFTEST_LOOP2").GetValue());
    EXPECT_EQ("/self", variables.GetOverriddenVariables().at("ACFTEST_SELFMAP").GetValue());
}

TEST_F(EnvironmentVariablesTest, PublishingAgainEntersOnlyNewVariablesUnlessReset)
{
    AcfSettings settings;
    this->Load(R"(<EnvironmentVariable name="ACFTEST_P" value="1"/>)", settings);
    EnvironmentVariables& variables = settings.GetEnvironmentVariables();
    EXPECT_TRUE(variables.AddVariable(EnvironmentVariable("KIV_COMPONENT:ACFTEST_C", "true", true), false));
    settings.ResolveAndPublish(false);
    EXPECT_EQ("true", RegistryValue("KIV_COMPONENT:ACFTEST_C"));
    settings.ResolveAndPublish(true);
    EXPECT_EQ("1", RegistryValue("ACFTEST_P"));

    EnvironmentVariable single("ACFTEST_SINGLE", "v", false);
    single.ResolveAndPublish();
    EXPECT_EQ("Environment variable 'ACFTEST_SINGLE' was published yet.", InnermostFailure([&] { single.Publish(); }));
    EXPECT_THROW(single.Publish(), Commons::InvalidOperationException);
}

TEST(EnvironmentVariableTest, BoolValuesAndPrefixes)
{
    struct Case
    {
        const char* value;
        bool expected;
    };
    const Case cases[] = {{"true", true}, {"  true", true}, {"false", false}, {"True", false}, {"1", false}, {"", false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, EnvironmentVariable("KIV_FEATURE:X", c.value, false).GetBoolValue()) << c.value;
    }
    EXPECT_TRUE(EnvironmentVariable("KIV_PACKAGE:X", "", false).IsComponentVariable());
    EXPECT_TRUE(EnvironmentVariable("KIV_FEATURE:X", "", false).IsComponentVariable());
    EXPECT_FALSE(EnvironmentVariable("KIV_PATH_X", "", false).IsComponentVariable());
    EXPECT_FALSE(EnvironmentVariable::HasAnyPrefix("KIV_PACKAGE:X"));
    EXPECT_TRUE(EnvironmentVariable::HasAnyPrefix("KIV_COMPONENT:X"));
    EXPECT_TRUE(EnvironmentVariable::HasAnyPrefix("KIV_PATH_X"));
}

TEST_F(EnvironmentVariablesTest, WritesNormalDefinitionsThenOverrides)
{
    AcfSettings settings;
    this->Read(R"(
  <EnvironmentVariable name="ACFTEST_N" value="$ACFTEST_X$/n"/>
  <EnvironmentVariable name="ACFTEST_R" value="r" redefine="true"/>
  <EnvironmentVariable name="ACFTEST_A" value="o" override="true"/>)",
        settings);
    EnvironmentVariables& variables = settings.GetEnvironmentVariables();
    Commons::Xml::XmlConfigDocument document("Scm", variables);
    Commons::Xml::XmlSerializationContext context(document, Kiv::BasicVersion(1, 0, 0, 0));
    Commons::Xml::XmlBuffer buffer;
    {
        Commons::Xml::XmlWriter writer(buffer, false, "UTF-8");
        writer.WriteStartElement(EnvironmentVariables::elementXmlName);
        variables.WriteXml(writer, context);
        writer.WriteEndElement();
    }
    EXPECT_EQ("<EnvironmentVariables><EnvironmentVariable name=\"ACFTEST_N\" value=\"$ACFTEST_X$/n\"/>"
              "<EnvironmentVariable name=\"ACFTEST_A\" value=\"o\" override=\"true\"/></EnvironmentVariables>",
        buffer.GetContents().GetStdString());
}

} // namespace
} // namespace Kiv::System::Acf::Tests
