#include "Kiv/System/Acf/Internal/Settings/AcfSettings.hpp"
#include "Kiv/System/Commons/Tests/XmlConfigTestEnvironment.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/Xml/MultiXmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"
#include "Kiv/System/Scm/Internal/Config/ScmConfig.hpp"
#include "Kiv/System/Scm/Internal/Settings/ScmSettings.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Kiv::System::Scm::Internal::Tests
{

using Commons::Xml::MultiXmlConfigDocument;
using Commons::Xml::XmlConfigDocument;
using Config::ScmConfig;
using Settings::ScmSettings;

class ScmDocumentsTest : public Commons::Xml::Tests::XmlConfigTest
{
protected:
    String WriteConfig(const std::string& name, const std::string& content)
    {
        return this->Write(name, "<?xml version=\"1.0\"?>\n<ScmConfigurationDocument schemaVersion=\"1.0\">" + content +
                                     "</ScmConfigurationDocument>\n");
    }

    String WriteSettings(const std::string& name, const std::string& content)
    {
        return this->Write(
            name, "<?xml version=\"1.0\"?>\n<ScmSettingsDocument schemaVersion=\"1.0\">" + content + "</ScmSettingsDocument>\n");
    }

    static std::map<std::string, bool> Entries(const ScmConfig& config)
    {
        std::map<std::string, bool> entries;
        for (const auto& [id, feature] : config.GetFeaturesConfig().GetFeatures())
        {
            entries[id.GetStdString()] = feature.IsEnabled();
        }
        return entries;
    }

    ScmSettings LoadSettings(const std::string& content)
    {
        ScmSettings settings;
        XmlConfigDocument document(ScmSettings::documentXmlName, settings);
        document.Load(this->WriteSettings("Scm.settings", content));
        return settings;
    }
};

TEST_F(ScmDocumentsTest, ReadsFeatureEntriesWithBothBoolForms)
{
    ScmConfig config;
    MultiXmlConfigDocument document(ScmConfig::documentXmlName, config);
    ASSERT_TRUE(document.TryLoad(this->WriteConfig("Scm.config",
        "<Features><Feature id=\"A\" enable=\"1\"/><Feature id=\"B\" enable=\"0\"/></Features>"
        "<Features><Feature id=\"C\" enable=\"true\"/></Features>")));
    EXPECT_EQ((std::map<std::string, bool>{{"A", true}, {"B", false}, {"C", true}}), Entries(config));
}

TEST_F(ScmDocumentsTest, BadFeatureEntriesFailTheFile)
{
    // Each entry is a fault that must make the whole file count as not loaded.
    for (const char* entry : {"<Feature id=\"A\" enable=\"yes\"/>", "<Feature enable=\"true\"/>", "<Feature id=\"A\"/>"})
    {
        ScmConfig config;
        XmlConfigDocument document(ScmConfig::documentXmlName, config);
        EXPECT_THROW(document.Load(this->WriteConfig("Bad.config", std::string("<Features>") + entry + "</Features>")),
            Commons::InvalidConfigException)
            << entry;
    }
}

TEST_F(ScmDocumentsTest, RepeatedIdKeepsTheFirstAndWarnsOnlyOnContradiction)
{
    ScmConfig config;
    XmlConfigDocument document(ScmConfig::documentXmlName, config);
    const String path = this->WriteConfig("Scm.config",
        "<Features><Feature id=\"A\" enable=\"true\"/><Feature id=\"A\" enable=\"true\"/>"
        "<Feature id=\"B\" enable=\"false\"/><Feature id=\"B\" enable=\"true\"/></Features>");
    document.Load(path);
    EXPECT_EQ((std::map<std::string, bool>{{"A", true}, {"B", false}}), Entries(config));
    EXPECT_FALSE(this->WasLogged("Ignoring second definition of feature 'A' in file: " + path.GetStdString()));
    EXPECT_TRUE(this->WasLogged("Ignoring second definition of feature 'B' in file: " + path.GetStdString()));
}

TEST_F(ScmDocumentsTest, WritesEntriesInIdOrderAndAnEmptyFeaturesElement)
{
    ScmConfig config;
    XmlConfigDocument document(ScmConfig::documentXmlName, config);
    const String empty = this->At("Empty.config");
    document.Save(empty);
    EXPECT_NE(std::string::npos, ReadFile(empty.GetStdString()).find("<Features/>"));

    config.GetFeaturesConfig().AddFeatureConfig("Z", true);
    config.GetFeaturesConfig().AddFeatureConfig("A", false);
    const String path = this->At("Scm.config");
    document.Save(path);
    const std::string text = ReadFile(path.GetStdString());
    const std::size_t a = text.find("<Feature id=\"A\" enable=\"false\"/>");
    const std::size_t z = text.find("<Feature id=\"Z\" enable=\"true\"/>");
    ASSERT_NE(std::string::npos, a) << text;
    ASSERT_NE(std::string::npos, z) << text;
    EXPECT_LT(a, z);

    ScmConfig reread;
    XmlConfigDocument(ScmConfig::documentXmlName, reread).Load(path);
    EXPECT_EQ(Entries(config), Entries(reread));
}

TEST_F(ScmDocumentsTest, AddFeatureConfigReportsAgreement)
{
    Config::FeaturesConfig features;
    EXPECT_TRUE(features.AddFeatureConfig("A", true));
    EXPECT_TRUE(features.AddFeatureConfig("A", true));
    EXPECT_FALSE(features.AddFeatureConfig("A", false));
    EXPECT_TRUE(features.GetFeatures().at("A").IsEnabled());
}

TEST_F(ScmDocumentsTest, MigratesTheLegacyProfinetFeature)
{
    using Entries = std::map<std::string, bool>;
    struct Case
    {
        Entries before;
        Entries after;
    };
    const std::vector<Case> cases = {
        {{{"X", true}}, {{"X", true}}},
        {{{"PROFINET", true}, {"PROFINET CONTROLLER", false}}, {}},
        {{{"PROFINET", false}}, {{"PROFINET CONTROLLER", false}, {"PROFINET DEVICE", false}}},
        {{{"PROFINET", false}, {"PROFINET CONTROLLER", true}, {"PROFINET DEVICE", false}},
            {{"PROFINET DEVICE", false}}},
    };
    for (const Case& c : cases)
    {
        Config::FeaturesConfig features;
        for (const auto& [id, enabled] : c.before)
        {
            features.AddFeatureConfig(id, enabled);
        }
        features.MigrateProfinetFeature();
        Entries after;
        for (const auto& [id, feature] : features.GetFeatures())
        {
            after[id.GetStdString()] = feature.IsEnabled();
        }
        EXPECT_EQ(c.after, after);
    }
}

TEST_F(ScmDocumentsTest, ReadsTheSettingsDocument)
{
    const ScmSettings settings = this->LoadSettings(
        "<ConfigSettings path=\"Scm.config\"><Include path=\"more/*.config\"/></ConfigSettings>"
        "<PathSettings deprecatedSettingsPath=\"Scm.acf.settings\" currentProjectDirectoryEnvironmentVariable=\"P\"/>"
        "<FeatureDefinitions>"
        "<FeatureDefinition id=\"B\" name=\"Bee\" groups=\"g1,,g2, g3\"><Description>About B</Description>"
        "<EnvironmentVariables><EnvironmentVariable name=\"X\" deprecatedName=\"OLD_X\"/>"
        "<EnvironmentVariable name=\"Y\"/></EnvironmentVariables></FeatureDefinition>"
        "<FeatureDefinition id=\"A\" name=\"Ay\"><EnvironmentVariables><EnvironmentVariable name=\"X\"/>"
        "</EnvironmentVariables></FeatureDefinition>"
        "<FeatureDefinition id=\"B\" name=\"Second B\"/>"
        "</FeatureDefinitions>");
    EXPECT_EQ(this->At("Scm.config"), settings.configSettings.GetPath());
    EXPECT_EQ(this->At("Scm.acf.settings"), settings.pathSettings.deprecatedSettingsPath);
    EXPECT_EQ("P", settings.pathSettings.currentProjectDirectoryEnvironmentVariable);

    const Settings::FeatureDefinition b = settings.GetFeatureDefinition("B");
    EXPECT_EQ("Bee", b.name);
    EXPECT_EQ("About B", b.description);
    EXPECT_EQ((std::vector<String>{"g1", "g2", " g3"}), b.groups);
    ASSERT_EQ(2u, b.environmentVariables.variables.size());
    EXPECT_TRUE(settings.GetFeatureDefinition("A").groups.empty());
    EXPECT_TRUE(settings.GetFeatureDefinition("missing").id.empty());

    // The smaller id wins for a variable both list; former names count too.
    EXPECT_EQ("A", settings.featureDefinitions.FindFeatureOfEnvironmentVariable("X").id);
    EXPECT_EQ("B", settings.featureDefinitions.FindFeatureOfEnvironmentVariable("OLD_X").id);
    EXPECT_TRUE(settings.featureDefinitions.FindFeatureOfEnvironmentVariable("").id.empty());
}

TEST_F(ScmDocumentsTest, PathSettingsNeedTheProjectDirectoryVariable)
{
    EXPECT_THROW(this->LoadSettings("<PathSettings deprecatedSettingsPath=\"x\"/>"), Commons::InvalidConfigException);
}

} // namespace Kiv::System::Scm::Internal::Tests

namespace Kiv::System::Scm::Internal::Tests
{

TEST_F(ScmDocumentsTest, TheShippedSettingsGiveEveryFeatureVariableABoolDefault)
{
    ScmSettings scm;
    XmlConfigDocument(ScmSettings::documentXmlName, scm).Load(KIV_SHIPPED_SCM_SETTINGS);
    EXPECT_FALSE(scm.configSettings.GetPath().empty());
    EXPECT_FALSE(scm.featureDefinitions.definitions.empty());

    Acf::Internal::Settings::AcfSettings acf;
    XmlConfigDocument(Acf::Internal::Settings::AcfSettings::documentXmlName, acf).Load(KIV_SHIPPED_ACF_SETTINGS);
    const auto& defaults = acf.GetEnvironmentVariables().GetNormalVariables();
    for (const auto& [id, definition] : scm.featureDefinitions.definitions)
    {
        for (const auto& variable : definition.environmentVariables.variables)
        {
            const auto entry = defaults.find(variable.name);
            ASSERT_NE(defaults.end(), entry) << variable.name;
            EXPECT_TRUE(entry->second.GetValue() == "true" || entry->second.GetValue() == "false") << variable.name;
        }
    }
}

} // namespace Kiv::System::Scm::Internal::Tests
