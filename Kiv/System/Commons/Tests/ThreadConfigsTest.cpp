#include "Kiv/BasicVersion.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Configuration/ThreadConfigs.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Configuration::Tests
{

namespace
{

using Xml::XmlReader;
using Xml::XmlSerializationContext;

using ::Kiv::System::Commons::Tests::Failure;

class NoContent : public Xml::IXmlSerializable
{
public:
    void ReadXml(XmlReader&, XmlSerializationContext&) override {}
    void WriteXml(Xml::XmlWriter&, XmlSerializationContext&) override {}
};

class ThreadConfigsTest : public Diagnostics::Logging::Tests::LoggingTest
{
protected:
    // Reads the section's children into the configs; with a newer file schema
    // an unknown child is skipped instead of failing.
    void Read(ThreadConfigs& configs, const std::string& children, bool newerSchema = false)
    {
        Xml::XmlConfigDocument document("Doc", this->root);
        XmlSerializationContext context(document, newerSchema ? Kiv::BasicVersion(99, 0, 0, 0) : Kiv::BasicVersion());
        XmlReader reader = XmlReader::CreateForString(String("<ThreadConfigs>" + children + "</ThreadConfigs>"));
        reader.ReadStartElement("ThreadConfigs");
        configs.ReadXml(reader, context);
        reader.ReadEndElement();
    }

    NoContent root;
};

} // namespace

TEST_F(ThreadConfigsTest, EntriesAndLookups)
{
    ThreadConfigs configs;
    this->Read(configs,
        "<ThreadConfig name=\"ZorlIdleThread\" priority=\"0\"/>"
        "<Other><ThreadConfig name=\"hidden\" priority=\"1\"/></Other>"
        "<ThreadConfig name=\"zorlidlethread\" priority=\"+20\" cpuAffinity=\"3\" stackSize=\"65536\"/>"
        "<ThreadConfig name=\"skipped\" priority=\"1\" condition=\"false\"/>"
        "<ThreadConfig name=\"\" priority=\"4294967295\"></ThreadConfig>",
        true);
    ASSERT_EQ(3u, configs.GetThreadConfigList().size());
    const auto idle = configs.GetThreadConfig("ZorlIdleThread").CreateThreadSettings();
    EXPECT_EQ("ZorlIdleThread", idle.Name.GetStdString());
    EXPECT_EQ(0u, idle.Priority);
    EXPECT_EQ(0u, idle.CpuAffinity);
    EXPECT_EQ(0u, idle.StackSize);
    const auto lower = configs.GetThreadConfig("zorlidlethread").CreateThreadSettings();
    EXPECT_EQ(20u, lower.Priority);
    EXPECT_EQ(3u, lower.CpuAffinity);
    EXPECT_EQ(65536u, lower.StackSize);
    EXPECT_EQ(4294967295u, configs.GetThreadConfig("").GetPriority());

    const ThreadConfig* found = nullptr;
    EXPECT_FALSE(configs.TryGetThreadConfig("hidden", found));
    EXPECT_FALSE(configs.TryGetThreadConfig("skipped", found));
    EXPECT_EQ(nullptr, found);
    EXPECT_TRUE(configs.TryGetThreadConfig("ZorlIdleThread", found));
    EXPECT_EQ(&configs.GetThreadConfig("ZorlIdleThread"), found);

    ThreadConfigs empty;
    this->Read(empty, "");
    EXPECT_EQ(std::make_pair(4097, std::string("Could not find thread config for thread with name 'ZorlGcThread'.")),
        Failure([&] { empty.GetThreadConfig("ZorlGcThread"); }));
}

TEST_F(ThreadConfigsTest, FailuresKeepWhatWasReadBefore)
{
    struct Case
    {
        std::string children;
        std::int32_t code;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"<ThreadConfig priority=\"1\"/>", 4118,
            "GetAttributeValue failed for mandatory attribute: name elementName: ThreadConfig"},
        {"<ThreadConfig name=\"b\"/>", 4118,
            "GetAttributeValue failed for mandatory attribute: priority elementName: ThreadConfig"},
        {"<ThreadConfig name=\"b\" priority=\"12abc\"/>", 4118,
            "Cast of attribute priority to unsigned int failed value: 12abc"},
        {"<ThreadConfig name=\"b\" priority=\"\"/>", 4118, "Cast of attribute priority to unsigned int failed value: "},
        {"<ThreadConfig name=\"b\" priority=\" 5\"/>", 4118,
            "Cast of attribute priority to unsigned int failed value:  5"},
        {"<ThreadConfig name=\"b\" priority=\"1\" stackSize=\"4294967296\"/>", 4118,
            "Cast of attribute stackSize to unsigned int failed value: 4294967296"},
        {"<ThreadConfig name=\"a\" priority=\"2\"/>", 4105, "Thread 'a' is already defined in an other thread config."},
        {"<Other/>", 4118, "Invalid XML element 'Other' detected. (:1)"},
    };
    for (const Case& c : cases)
    {
        ThreadConfigs configs;
        const auto [code, message] =
            Failure([&] { this->Read(configs, "<ThreadConfig name=\"a\" priority=\"1\"/>" + c.children); });
        EXPECT_EQ(c.code, code) << c.children;
        if (c.code == 4118 && c.message.rfind("Invalid XML element", 0) == 0)
        {
            EXPECT_EQ(0u, message.rfind("Invalid XML element 'Other' detected.", 0)) << message;
        }
        else
        {
            EXPECT_EQ(c.message, message) << c.children;
        }
        ASSERT_EQ(1u, configs.GetThreadConfigList().size()) << c.children;
        EXPECT_EQ(1u, configs.GetThreadConfig("a").GetPriority());
    }
}

// Regression: a negative priority, affinity or stack size wrapped to a huge
// unsigned value (-1 became the highest real-time priority) instead of
// failing the load.
TEST_F(ThreadConfigsTest, NegativeValuesAreRefusedNotWrapped)
{
    for (const std::string attribute : {"priority", "cpuAffinity", "stackSize"})
    {
        ThreadConfigs configs;
        const std::string element = attribute == "priority"
            ? "<ThreadConfig name=\"t\" priority=\"-1\"/>"
            : "<ThreadConfig name=\"t\" priority=\"1\" " + attribute + "=\"-1\"/>";
        EXPECT_EQ(std::make_pair(4118, "Cast of attribute " + attribute + " to unsigned int failed value: -1"),
            Failure([&] { this->Read(configs, element); }));
        EXPECT_TRUE(configs.GetThreadConfigList().empty());
    }
}

TEST_F(ThreadConfigsTest, WritingProducesNothing)
{
    ThreadConfigs configs;
    this->Read(configs, "<ThreadConfig name=\"a\" priority=\"1\"/>");
    Xml::XmlConfigDocument document("ThreadConfigs", configs);
    const auto path = this->folder / "out.xml";
    document.Save(String(path.string()), false, Kiv::BasicVersion(1, 0, 0, 0));
    const std::string text = ReadFile(path);
    EXPECT_EQ(std::string::npos, text.find("ThreadConfig ")) << text;
    EXPECT_EQ(std::string::npos, text.find("priority")) << text;
}

} // namespace Kiv::System::Commons::Configuration::Tests
