// The small serialisable settings: file references, the configuration
// header, and the size of shared data.
#include "Kiv/System/Commons/Configuration/ConfigSettings.hpp"
#include "Kiv/System/Commons/Configuration/ConfigurationSettings.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/Ipc/SharedDataSettings.hpp"
#include "Kiv/System/Commons/NotImplementedException.hpp"
#include "Kiv/System/Commons/Tests/XmlConfigTestEnvironment.hpp"
#include "Kiv/System/Commons/Xml/ConfigHeader.hpp"
#include "Kiv/System/Commons/Xml/MultiXmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/XmlBuffer.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"
#include "Kiv/System/Commons/XmlException.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Xml::Tests
{
namespace
{

using Configuration::ConfigSettings;
using Configuration::ConfigurationSettings;

// A document whose root holds one element, read into the given object (an
// empty root element is not handed to its object at all).
class Holder : public IXmlSerializable
{
public:
    Holder(const char* name, IXmlSerializable& element) : name(name), element(element) {}

    void ReadXml(XmlReader& reader, XmlSerializationContext& context) override
    {
        reader.ReadStartElement(this->name);
        this->element.ReadXml(reader, context);
        reader.ReadEndElement();
    }

    void WriteXml(XmlWriter&, XmlSerializationContext&) override {}

private:
    const char* name;
    IXmlSerializable& element;
};

class ConfigurationSettingsTest : public XmlConfigTest
{
protected:
    // Loads "<Doc>" + xml + "</Doc>", xml being one element read into element.
    static void LoadElement(const char* name, const std::string& xml, IXmlSerializable& element)
    {
        Holder holder(name, element);
        XmlConfigDocument document("Doc", holder);
        document.LoadString(String("<Doc>" + xml + "</Doc>"));
    }

    // The message of the XmlException inside the InvalidConfigException that
    // loading the element raises.
    static String InnerFailure(const char* name, const std::string& xml, IXmlSerializable& element)
    {
        const auto e = CatchFrom<InvalidConfigException>([&] { LoadElement(name, xml, element); });
        return e.GetInnerException() ? e.GetInnerException()->GetMessage() : String();
    }
};

TEST_F(ConfigurationSettingsTest, ReadsPathAndIncludesResolvedAgainstTheDocument)
{
    const String file = this->Write("settings.xml",
        "<ConfigurationSettings path=\"main.config\">\n"
        " <Include path=\"a/*.config\"/>\n"
        " <Include path=\"skipped.config\" condition=\"!true\"/>\n"
        " <Include path=\"/abs/b.config\"/>\n"
        "</ConfigurationSettings>\n");
    ConfigurationSettings settings;
    XmlConfigDocument document("ConfigurationSettings", settings);
    document.Load(file);
    EXPECT_EQ(this->At("main.config"), settings.GetPath());
    EXPECT_EQ((std::list<String>{this->At("a/*.config"), "/abs/b.config"}), settings.GetIncludes());

    ConfigurationSettings withoutPath;
    XmlConfigDocument second("ConfigurationSettings", withoutPath);
    second.LoadString("<ConfigurationSettings><Include path=\"/x\"/><Include path=\"/y\"/></ConfigurationSettings>");
    EXPECT_TRUE(withoutPath.GetPath().empty());
    EXPECT_EQ((std::list<String>{"/x", "/y"}), withoutPath.GetIncludes());
}

TEST_F(ConfigurationSettingsTest, MissingPathsAndUnknownChildrenFail)
{
    ConfigSettings configSettings;
    EXPECT_EQ("GetAttributeValue failed for mandatory attribute: path elementName: ConfigSettings",
        this->InnerFailure("ConfigSettings", "<ConfigSettings/>", configSettings));
    ConfigurationSettings settings;
    EXPECT_EQ("GetAttributeValue failed for mandatory attribute: path elementName: Include",
        this->InnerFailure("ConfigurationSettings", "<ConfigurationSettings><Include/></ConfigurationSettings>",
            settings));
    EXPECT_EQ("Invalid XML element 'Other' detected. (:1)",
        this->InnerFailure("ConfigurationSettings",
            "<ConfigurationSettings><Other/><Include path=\"/x\"/></ConfigurationSettings>", settings));

    // In a file of a newer schema the unknown child is passed over.
    ConfigurationSettings newer;
    XmlConfigDocument document("ConfigurationSettings", newer);
    document.LoadString("<ConfigurationSettings schemaVersion=\"1.1\"><Other><Include path=\"/no\"/></Other>"
                        "<Include path=\"/x\"/></ConfigurationSettings>");
    EXPECT_EQ(std::list<String>{"/x"}, newer.GetIncludes());
}

TEST_F(ConfigurationSettingsTest, WritingConfigurationSettingsIsNotImplemented)
{
    ConfigurationSettings settings;
    XmlConfigDocument document("ConfigurationSettings", settings);
    XmlSerializationContext context(document, Kiv::BasicVersion());
    XmlBuffer buffer;
    XmlWriter writer(buffer, true, "UTF-8");
    const auto e = CatchFrom<NotImplementedException>([&] { settings.WriteXml(writer, context); });
    EXPECT_EQ("The operation 'WriteXml' is not implemented yet.", e.GetMessage());
}

TEST_F(ConfigurationSettingsTest, MultiDocumentLoadsTheFilesOfSettings)
{
    this->WriteDocument("modules/p1.config", "<Item value=\"p1\"/>");
    this->WriteDocument("modules/p2.config", "<Item value=\"p2\"/>");
    ConfigurationSettings settings;
    XmlConfigDocument settingsDocument("ConfigurationSettings", settings);
    settingsDocument.Load(this->Write("s.xml", "<ConfigurationSettings path=\"gone.config\">"
                                               "<Include path=\"modules/p?.config\"/></ConfigurationSettings>"));

    RecordingContent content;
    MultiXmlConfigDocument document("Doc", content);
    document.Load(settings);
    std::sort(content.items.begin(), content.items.end());
    EXPECT_EQ((std::vector<std::string>{"p1.config:p1", "p2.config:p2"}), content.items);

    // A folder that a wildcard matches cannot be read as a file.
    std::filesystem::create_directories(this->folder / "modules/p3.config");
    ConfigurationSettings withFolder;
    XmlConfigDocument second("ConfigurationSettings", withFolder);
    second.Load(this->Write("s2.xml", "<ConfigurationSettings><Include path=\"modules/p3*\"/></ConfigurationSettings>"));
    MultiXmlConfigDocument failing("Doc", content);
    const auto e = CatchFrom<InvalidConfigException>([&] { failing.Load(withFolder); });
    EXPECT_EQ("Could not load XML file: " + this->At("modules/p3.config").GetStdString(), e.GetMessage());
    EXPECT_FALSE(failing.TryLoad(withFolder));
}

// A root that holds a header and then items.
class HeaderedContent : public RecordingContent
{
public:
    void ReadXml(XmlReader& reader, XmlSerializationContext& context) override
    {
        reader.ReadStartElement("Header");
        this->header.ReadXml(reader, context);
        reader.ReadEndElement();
        RecordingContent::ReadXml(reader, context);
    }

    ConfigHeader header;
};

TEST_F(ConfigurationSettingsTest, HeaderKeepsTheFirstDescriptionOfALanguage)
{
    const std::vector<std::string> headers = {
        "<Header name=\"n\" version=\"1.2\"><Descriptions><Description languageID=\"en\" text=\"first\"/>"
        "<Description languageID=\"de\" text=\"erste\"/><Description languageID=\"en\" text=\"second\"/>"
        "</Descriptions></Header>",
        "<Header name=\"n\" version=\"1.2\"><Descriptions/></Header>",
        "<Header name=\"n\" version=\"1.2\"/>",
    };
    for (std::size_t index = 0; index < headers.size(); ++index)
    {
        SCOPED_TRACE(headers[index]);
        HeaderedContent content;
        XmlConfigDocument document("Doc", content);
        document.LoadString(String("<Doc>" + headers[index] + "<Item value=\"after\"/></Doc>"));
        EXPECT_EQ("n", content.header.GetName());
        EXPECT_EQ("1.2", content.header.GetVersion());
        EXPECT_EQ(std::vector<std::string>{":after"}, content.items);
        if (index == 0)
        {
            EXPECT_EQ((std::map<String, String>{{"de", "erste"}, {"en", "first"}}), content.header.GetDescriptions());
        }
        else
        {
            EXPECT_TRUE(content.header.GetDescriptions().empty());
        }
    }
    HeaderedContent noVersion;
    EXPECT_EQ("GetAttributeValue failed for mandatory attribute: version elementName: Header",
        this->InnerFailure("Header", "<Header name=\"n\"/>", noVersion.header));
}

TEST_F(ConfigurationSettingsTest, SharedDataSizeIsMandatoryAndUnsigned)
{
    struct Case
    {
        std::string element;
        std::uint32_t size;
        std::string failure;
    };
    const std::vector<Case> cases = {
        {"<SharedDataSettings size=\"4096\"/>", 4096, ""},
        {"<SharedDataSettings size=\"4294967295\"/>", 4294967295u, ""},
        {"<SharedDataSettings/>", 7, "GetAttributeValue failed for mandatory attribute: size elementName: SharedDataSettings"},
        {"<SharedDataSettings size=\"-1\"/>", 7, "Cast of attribute size to unsigned int failed value: -1"},
        {"<SharedDataSettings size=\"4294967296\"/>", 7,
            "Cast of attribute size to unsigned int failed value: 4294967296"},
        {"<SharedDataSettings size=\"\"/>", 7, "Cast of attribute size to unsigned int failed value: "},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.element);
        Ipc::SharedDataSettings settings;
        LoadElement("SharedDataSettings", "<SharedDataSettings size=\"7\"/>", settings);
        if (test.failure.empty())
        {
            LoadElement("SharedDataSettings", test.element, settings);
        }
        else
        {
            EXPECT_EQ(test.failure, this->InnerFailure("SharedDataSettings", test.element, settings));
        }
        EXPECT_EQ(test.size, settings.GetSize());
    }
}

} // namespace
} // namespace Kiv::System::Commons::Xml::Tests
