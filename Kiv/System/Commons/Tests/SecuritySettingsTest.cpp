#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/NotImplementedException.hpp"
#include "Kiv/System/Commons/Security/Internal/Settings/SecuritySettings.hpp"
#include "Kiv/System/Commons/Security/TrustStoreProvider.hpp"
#include "Kiv/System/Commons/Tests/XmlConfigTestEnvironment.hpp"
#include "Kiv/System/Commons/Xml/XmlBuffer.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"
#include "Kiv/System/Commons/XmlException.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Security::Internal::Settings::Tests
{

using Xml::Tests::CatchFrom;

class SecuritySettingsTest : public Xml::Tests::XmlConfigTest
{
protected:
    void TearDown() override
    {
        ::unsetenv("KIVT_SECURITY_ROOT");
        XmlConfigTest::TearDown();
    }

    String WriteSettings(const std::string& name, const std::string& content, const std::string& rootAttributes = "")
    {
        return this->Write(name, "<?xml version=\"1.0\"?>\n<SecuritySettingsDocument" + rootAttributes + ">\n" +
                                     content + "</SecuritySettingsDocument>\n");
    }

    // The message of the XmlException inside the loader's InvalidConfigException.
    static std::string InnerXmlMessage(const std::function<void()>& load)
    {
        const InvalidConfigException e = CatchFrom<InvalidConfigException>(load);
        const auto* inner = dynamic_cast<const XmlException*>(e.GetInnerException().get());
        return inner != nullptr ? inner->GetMessage().GetStdString() : "<no inner XmlException>";
    }
};

TEST_F(SecuritySettingsTest, AnEmptyPathGivesEmptySettingsAndReadOnlyStores)
{
    const SecuritySettings settings = SecuritySettings::LoadFromFile("");
    EXPECT_TRUE(settings.GetIdentityStorePaths().empty());
    EXPECT_TRUE(settings.GetTrustStorePaths().empty());
    EXPECT_EQ("", settings.GetIdentityStoreEditPath());
    EXPECT_EQ("", settings.GetTrustStoreEditPath());
    EXPECT_EQ("", settings.GetTpmEngineName());
    EXPECT_STREQ("SecuritySettingsDocument", settings.GetDocumentElementName());

    TrustStoreProvider provider;
    for (const String& path : settings.GetTrustStorePaths())
    {
        provider.AddSearchPath(path, false);
    }
    provider.AddSearchPath(settings.GetTrustStoreEditPath(), true);
    EXPECT_EQ(SecurityConfigurationError::ReadOnly, provider.AddStore("s"));
    EXPECT_TRUE(provider.ListStores().empty());
}

TEST_F(SecuritySettingsTest, ReadsPathsEditPathsAndEngine)
{
    ::setenv("KIVT_SECURITY_ROOT", "/opt/kiv", 1);
    const String path = this->WriteSettings("conf/security.xml",
        "  <SecuritySettings>\n"
        "    <TrustStore path=\"trust\"/>\n"
        "    <TrustStore editPath=\"$KIVT_SECURITY_ROOT$/trust-edit\"/>\n"
        "    <IdentityStore path=\"/abs/ids\" editPath=\"ids-edit\"/>\n"
        "    <IdentityStore editPath=\"later\" condition=\"false\"/>\n"
        "    <TpmSettings><TpmSetting engineName=\"tpm2\"/></TpmSettings>\n"
        "  </SecuritySettings>\n"
        "  <SecuritySettings>\n"
        "    <TrustStore path=\"../other\" editPath=\"edit2\"/>\n"
        "    <TpmSettings/>\n"
        "  </SecuritySettings>\n",
        " schemaVersion=\"1.0\"");
    const SecuritySettings settings = SecuritySettings::LoadFromFile(path);
    const std::string conf = this->At("conf").GetStdString();
    EXPECT_EQ((std::vector<String>{conf + "/trust", conf + "/../other"}), settings.GetTrustStorePaths());
    EXPECT_EQ(conf + "/edit2", settings.GetTrustStoreEditPath()) << "a later edit path replaces an earlier one";
    EXPECT_EQ((std::vector<String>{"/abs/ids"}), settings.GetIdentityStorePaths());
    EXPECT_EQ(conf + "/ids-edit", settings.GetIdentityStoreEditPath())
        << "the element under a false condition is absent";
    EXPECT_EQ("tpm2", settings.GetTpmEngineName()) << "TpmSettings without TpmSetting changes nothing";

    const String placeholder = this->WriteSettings("p.xml",
        "<SecuritySettings><TrustStore editPath=\"$KIVT_SECURITY_ROOT$/e\"/><TpmSettings/></SecuritySettings>");
    EXPECT_EQ("/opt/kiv/e", SecuritySettings::LoadFromFile(placeholder).GetTrustStoreEditPath())
        << "a value beginning with a placeholder is not made relative";

    const String noEngine =
        this->WriteSettings("n.xml", "<SecuritySettings><TpmSettings><TpmSetting engineName=\"x\"/></TpmSettings>"
                                     "<TpmSettings><TpmSetting/></TpmSettings></SecuritySettings>");
    EXPECT_EQ("", SecuritySettings::LoadFromFile(noEngine).GetTpmEngineName()) << "the last TpmSetting decides";
}

TEST_F(SecuritySettingsTest, RequiredElementsAndSingleTpmSetting)
{
    const String noSettings = this->WriteSettings("none.xml", "");
    EXPECT_EQ(0u, InnerXmlMessage([&] {
        (void)SecuritySettings::LoadFromFile(noSettings);
    }).rfind("Missing XML element 'SecuritySettings' (" + noSettings.GetStdString() + ":", 0));
    const String noTpm =
        this->WriteSettings("notpm.xml", "<SecuritySettings><TrustStore path=\"x\"/></SecuritySettings>");
    EXPECT_EQ(0u, InnerXmlMessage([&] {
        (void)SecuritySettings::LoadFromFile(noTpm);
    }).rfind("Missing XML element 'TpmSettings' (", 0));

    const String twice = this->WriteSettings(
        "twice.xml", "<SecuritySettings><TpmSettings><TpmSetting/><TpmSetting/></TpmSettings></SecuritySettings>");
    EXPECT_EQ("The configuration 'More than one XML element: 'TpmSetting' found' is not valid.",
        CatchFrom<InvalidConfigException>([&] { (void)SecuritySettings::LoadFromFile(twice); }).GetMessage());

    EXPECT_THROW((void)SecuritySettings::LoadFromFile(this->At("missing.xml")), Io::NotExistException);
    const String wrongRoot =
        this->Write("root.xml", "<Other><SecuritySettings><TpmSettings/></SecuritySettings></Other>");
    EXPECT_THROW((void)SecuritySettings::LoadFromFile(wrongRoot), InvalidConfigException);
    const String broken = this->Write("broken.xml", "<SecuritySettingsDocument><SecuritySettings>");
    EXPECT_THROW((void)SecuritySettings::LoadFromFile(broken), InvalidConfigException);
}

TEST_F(SecuritySettingsTest, UnknownElementsFailUnlessWrittenForANewerSchema)
{
    const std::string content = "<SecuritySettings><Unknown><Deep/></Unknown>"
                                "<TrustStore path=\"t\"><Child/></TrustStore>"
                                "<TpmSettings><Other/><TpmSetting engineName=\"e\"><Inner/></TpmSetting></TpmSettings>"
                                "</SecuritySettings><Extra/>";
    const String current = this->WriteSettings("current.xml", content);
    EXPECT_EQ(0u, InnerXmlMessage([&] {
        (void)SecuritySettings::LoadFromFile(current);
    }).rfind("Invalid XML element 'Unknown' detected. (", 0));

    const String newer = this->WriteSettings("newer.xml", content, " schemaVersion=\"2.0\"");
    const SecuritySettings settings = SecuritySettings::LoadFromFile(newer);
    EXPECT_EQ((std::vector<String>{this->At("t")}), settings.GetTrustStorePaths());
    EXPECT_EQ("e", settings.GetTpmEngineName());
    const std::vector<std::string> messages = this->recorder->GetMessages();
    for (const char* name : {"Unknown", "Child", "Other", "Inner", "Extra"})
    {
        const std::string prefix = std::string("Unknown XML element '") + name + "' occurs at (";
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const std::string& m) {
            return m.rfind(prefix, 0) == 0;
        })) << name;
    }
}

TEST_F(SecuritySettingsTest, SettingsAreNeverWritten)
{
    SecuritySettings settings;
    Xml::XmlConfigDocument document(SecuritySettings::DocumentElementName, settings);
    Xml::XmlBuffer buffer;
    Xml::XmlWriter writer(buffer, true, "UTF-8");
    Xml::XmlSerializationContext context(document, Kiv::BasicVersion(1, 0, 0, 0));
    EXPECT_EQ("The operation 'WriteXml' is not implemented yet.",
        CatchFrom<NotImplementedException>([&] { settings.WriteXml(writer, context); }).GetMessage());
    // Saving reports it and writes nothing.
    EXPECT_THROW(document.Save(this->At("out.xml")), XmlException);
    EXPECT_FALSE(std::filesystem::exists(this->folder / "out.xml"));
}

} // namespace Kiv::System::Commons::Security::Internal::Settings::Tests
