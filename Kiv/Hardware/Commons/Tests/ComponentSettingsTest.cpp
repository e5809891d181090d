#include "Kiv/Hardware/Commons/Settings/ComponentSettings.hpp"

#include "Kiv/Hardware/Commons/Tests/HardwareTestSupport.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/KeyNotFoundException.hpp"
#include "Kiv/System/Commons/Xml/MultiXmlConfigDocument.hpp"

#include <string>
#include <vector>

namespace Kiv::Hardware::Commons::Settings::Tests
{
namespace
{

using Commons::Tests::MessageOf;
using System::Commons::InvalidConfigException;
using System::Commons::KeyNotFoundException;

ComponentSettings WithVersions(const std::vector<std::string>& versions)
{
    ComponentSettings settings("Dev", "Linux");
    for (const std::string& version : versions)
    {
        settings.AddModuleSettings(ModuleSettings("M", version));
    }
    return settings;
}

TEST(ComponentSettingsTest, TheFittingVariantIsTheGreatestMinimalVersionNotAboveTheHardwareVersionByteWise)
{
    struct Case
    {
        std::string hardwareVersion;
        std::vector<std::string> minimalVersions;
        std::string chosen; // "-" for none
    };
    const std::vector<Case> cases{
        {"2", {"3", "1", ""}, "1"},
        {"10", {"9", ""}, ""},
        {"", {"1"}, "-"},
        {"", {"1", ""}, ""},
        {"01", {"02", "05"}, "-"},
        {"1", {"2", ""}, ""},
        {"3", {"2", ""}, "2"},
        {"0003", {"0002", "0004"}, "0002"},
    };
    for (const Case& test : cases)
    {
        const ComponentSettings settings = WithVersions(test.minimalVersions);
        EXPECT_TRUE(settings.HasModuleSettingsWithAnyHardwareversion("M"));
        if (test.chosen == "-")
        {
            EXPECT_FALSE(settings.HasModuleSettingsWithMatchingHardwareVersion("M", test.hardwareVersion))
                << test.hardwareVersion;
            EXPECT_EQ("Key not found: key = ''M'/'" + test.hardwareVersion + "''",
                MessageOf<KeyNotFoundException>([&] { settings.GetModuleSettings("M", test.hardwareVersion); }));
        }
        else
        {
            EXPECT_EQ(test.chosen,
                settings.GetModuleSettings("M", test.hardwareVersion).GetMinimalHardwareVersion().GetStdString())
                << test.hardwareVersion;
        }
    }
    // Names are exact: another case is another module.
    EXPECT_FALSE(WithVersions({""}).HasModuleSettingsWithAnyHardwareversion("m"));
}

TEST(ComponentSettingsTest, AddOperationsRefuseEmptyAndRepeatedEntries)
{
    ComponentSettings settings;
    settings.AddModuleSettings(ModuleSettings("M", ""));
    EXPECT_EQ("Duplicate ModuleSettings for 'M', minimalHardwareVersion=''",
        MessageOf<InvalidConfigException>([&] { settings.AddModuleSettings(ModuleSettings("M", "")); }));
    EXPECT_FALSE(settings.HasModuleSettingsWithNonDefaultHardwareversion());
    settings.AddModuleLibraryPath("M", "libA.so");
    EXPECT_EQ("Duplicate module library path for 'M'",
        MessageOf<InvalidConfigException>([&] { settings.AddModuleLibraryPath("M", "libB.so"); }));
    EXPECT_EQ("Cannot define a module library path for an empty module name.",
        MessageOf<InvalidConfigException>([&] { settings.AddModuleLibraryPath("", "libB.so"); }));
    EXPECT_EQ("Cannot define an empty module library path for module 'N'",
        MessageOf<InvalidConfigException>([&] { settings.AddModuleLibraryPath("N", ""); }));
    settings.AddModuleLibraryPath("A", "libZ.so");
    EXPECT_EQ((std::vector<String>{"libZ.so", "libA.so"}), settings.GetModuleLibraryPaths());
    EXPECT_EQ("Invalid parameter value: 'moduleName' = 'X'", MessageOf([&] { settings.GetModuleLibraryPath("X"); }));
}

class ComponentSettingsDocumentTest : public Commons::Tests::HardwareTest
{
protected:
    // The message of loading and validating the document.
    std::string LoadMessage(const String& path, ComponentSettings& settings) const
    {
        return MessageOf([&] {
            System::Commons::Xml::MultiXmlConfigDocument document(ComponentSettings::GetDocumentXmlName(), settings);
            document.Load(path);
            settings.ValidateSettings();
        });
    }

    // The innermost message of the failure.
    static std::string InnerMessage(const std::function<void()>& action)
    {
        try
        {
            action();
        }
        catch (const Kiv::Exception& e)
        {
            const Kiv::Exception* inner = &e;
            while (inner->GetInnerException() != nullptr)
            {
                inner = inner->GetInnerException().get();
            }
            return inner->GetMessage().GetStdString();
        }
        return "<no exception>";
    }

    std::string LoadInnerMessage(const std::string& content, const std::string& schemaVersion = "1.0")
    {
        const String path = this->WriteSettings("case.settings", content, schemaVersion);
        ComponentSettings settings;
        return InnerMessage([&] {
            System::Commons::Xml::MultiXmlConfigDocument document(ComponentSettings::GetDocumentXmlName(), settings);
            document.Load(path);
            settings.ValidateSettings();
        });
    }
};

const char* const target = R"(<Target deviceName="Dev" platformName="Linux"/>)";

TEST_F(ComponentSettingsDocumentTest, DocumentErrorsCarryTheirExactTexts)
{
    const std::string field = R"(<ModuleSettings name="M"><ModuleSettingField key="k" lineLen="3">)";
    const std::vector<std::pair<std::string, std::string>> cases{
        {target + std::string(R"(<ModuleSettings name="M"/><ModuleSettings name="M"/>)"),
            "Duplicate ModuleSettings for 'M', minimalHardwareVersion=''"},
        {target + std::string(R"(<ModuleLibrary name="M" path="a.so"/><ModuleLibrary name="M" path="b.so"/>)"),
            "Duplicate module library path for 'M'"},
        {"", "No hardware device name specified! Specify the device name for this target in the component's "
             "HardwareComponentSettingsDocument files."},
        {R"(<Target deviceName="" platformName="Linux"/>)",
            "No hardware device name specified! Specify the device name for this target in the component's "
            "HardwareComponentSettingsDocument files."},
        {R"(<Target deviceName="Dev" platformName=""/>)",
            "No hardware platform name specified! Specify the device name for this target in the component's "
            "HardwareComponentSettingsDocument files."},
        {target + field + R"(<Line value1="a" value3="c"/></ModuleSettingField></ModuleSettings>)",
            "GetAttributeValue failed for mandatory attribute: value2 elementName: Line"},
        {target + field + R"(<Line value1="a" value2="b" value3="c" condition="false"/></ModuleSettingField></ModuleSettings>)",
            "Missing XML element 'Line'"},
        {target + std::string(R"(<ModuleSettings name="M"><ModuleSettingField lineLen="0"><Line value1="a"/></ModuleSettingField></ModuleSettings>)"),
            "Invalid lineLen 0 in SettingField!"},
        {target + std::string(R"(<ModuleSettings name="M"><ModuleSettingField key="k" lineLen="1"><Line value1="a"/></ModuleSettingField><ModuleSettingField key="k" lineLen="1"><Line value1="b"/></ModuleSettingField></ModuleSettings>)"),
            "Duplicate setting field 'k' for module 'M'"},
        {target + std::string(R"(<ModuleSettings name="M"><ModuleSettingField lineLen="1"><Line value1="a"/></ModuleSettingField></ModuleSettings>)"),
            "GetAttributeValue failed for mandatory attribute: key elementName: ModuleSettingField"},
        {target + std::string(R"(<ModuleSettings name="M"><ModuleSetting key="k" value="1"/><ModuleSetting key="k" value="2"/></ModuleSettings>)"),
            "Duplicate setting 'k' for module 'M'"},
        {target + std::string(R"(<ModuleSettings name=""/>)"), "The name of the module settings must not be empty!"},
        {R"(<Target platformName="Linux"/>)", "GetAttributeValue failed for mandatory attribute: deviceName elementName: Target"},
        {target + std::string("<Unknown/>"), "Invalid XML element 'Unknown' detected. ("},
    };
    for (const auto& [content, expected] : cases)
    {
        const std::string message = this->LoadInnerMessage(content);
        EXPECT_EQ(0u, message.find(expected)) << content << "\n  gave: " << message;
    }
}

// Pins the reading of "lineLen": a leading "-" is refused instead of wrapping
// ("-1" would be 4294967295 lines' worth of columns), so "-0" is a cast
// error rather than a zero line length.
TEST_F(ComponentSettingsDocumentTest, LineLenIsAnUnsignedNumberWithoutSign)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"-1", "Cast of attribute lineLen to unsigned int failed value: -1"},
        {"-0", "Cast of attribute lineLen to unsigned int failed value: -0"},
        {"abc", "Cast of attribute lineLen to unsigned int failed value: abc"},
        {"", "Cast of attribute lineLen to unsigned int failed value: "},
        {" 3", "Cast of attribute lineLen to unsigned int failed value:  3"},
        {"4294967296", "Cast of attribute lineLen to unsigned int failed value: 4294967296"},
        {"0", "Invalid lineLen 0 in SettingField!"},
        {"4294967295", "GetAttributeValue failed for mandatory attribute: value2 elementName: Line"},
    };
    for (const auto& [lineLen, expected] : cases)
    {
        const std::string message = this->LoadInnerMessage(target + std::string(R"(<ModuleSettings name="M"><ModuleSettingField key="k" lineLen=")") + lineLen
            + R"("><Line value1="a"/></ModuleSettingField></ModuleSettings>)");
        EXPECT_EQ(expected, message) << lineLen;
    }
}

TEST_F(ComponentSettingsDocumentTest, ADocumentWithIncludesConditionsAndFieldsIsReadWhole)
{
    this->WriteSettings("board.settings", R"(<Target deviceName="Board" platformName="P"/>
<ModuleSettings name="M" minimalHardwareVersion="0002"><ModuleSetting key="enabled" value="true"/></ModuleSettings>)");
    const String path = this->WriteSettings("main.settings", target + std::string(R"(
<Includes><Include path="board.settings"/></Includes>
<Target deviceName="Main" platformName="Linux"/>
<ModuleLibrary name="M" path="libX.so"/>
<ModuleSettings name="M" condition="false"><ModuleSetting key="never" value=""/></ModuleSettings>
<ModuleSettings name="M">
  <ModuleSetting key="empty" value=""/>
  <ModuleSettingField key="empty" lineLen="+2"><Line value1="a" value2="b" value3="ignored"/><Line value1="c" value2="d"/></ModuleSettingField>
</ModuleSettings>)"));
    ComponentSettings settings;
    EXPECT_EQ("<no exception>", this->LoadMessage(path, settings));
    // The include is read after its file, so its Target wins.
    EXPECT_EQ("Board", settings.GetDeviceName());
    EXPECT_EQ("P", settings.GetPlatformName());
    EXPECT_TRUE(settings.HasModuleSettingsWithNonDefaultHardwareversion());
    const ModuleSettings& fallback = settings.GetModuleSettings("M", "0001");
    EXPECT_EQ("", fallback.GetMinimalHardwareVersion());
    EXPECT_FALSE(fallback.HasSetting("never"));
    EXPECT_EQ("", fallback.GetSetting("empty"));
    const SettingField& field = fallback.GetSettingField("empty");
    EXPECT_EQ(2u, field.GetLineLen());
    EXPECT_EQ(2u, field.GetLineCount());
    EXPECT_EQ("b", field.GetSetting(1, 2));
    EXPECT_EQ("c", field.GetSetting(2, 1));
    EXPECT_EQ("Invalid parameter value: 'line' = '0'", MessageOf([&] { field.GetSetting(0, 0); }));
    EXPECT_EQ("Invalid parameter value: 'line' = '3'", MessageOf([&] { field.GetSetting(3, 1); }));
    EXPECT_EQ("Invalid parameter value: 'element' = '3'", MessageOf([&] { field.GetSetting(1, 3); }));
    EXPECT_EQ("Invalid parameter value: 'key' = 'Empty'", MessageOf([&] { fallback.GetSetting("Empty"); }));
    EXPECT_EQ("true", settings.GetModuleSettings("M", "0003").GetSetting("enabled"));
    EXPECT_EQ("libX.so", settings.GetModuleLibraryPath("M"));
}

TEST_F(ComponentSettingsDocumentTest, UnknownElementsFailAtSchemaOneZeroAndAreSkippedAtOneOne)
{
    const std::string content = target + std::string(R"(<Future><Inner/></Future><ModuleSettings name="M"><Later/></ModuleSettings>)");
    EXPECT_NE("<no exception>", this->LoadInnerMessage(content, "1.0"));
    ComponentSettings settings;
    EXPECT_EQ("<no exception>", this->LoadMessage(this->WriteSettings("new.settings", content, "1.1"), settings));
    EXPECT_TRUE(settings.HasModuleSettingsWithAnyHardwareversion("M"));
}

TEST_F(ComponentSettingsDocumentTest, WriteXmlIsNotImplemented)
{
    ComponentSettings settings;
    EXPECT_EQ("The operation 'WriteXml' is not implemented yet.", InnerMessage([&] {
        System::Commons::Xml::MultiXmlConfigDocument document(ComponentSettings::GetDocumentXmlName(), settings);
        document.Save(String((this->folder / "out.settings").string()));
    }));
}

} // namespace
} // namespace Kiv::Hardware::Commons::Settings::Tests
