#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Configuration/TicAttributeList.hpp"
#include "Kiv/System/Commons/Configuration/TicLinksConfiguration.hpp"
#include "Kiv/System/Commons/Configuration/TicReader.hpp"
#include "Kiv/System/Commons/Configuration/TicSerializationContext.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Configuration::Tests
{

namespace
{

using Diagnostics::Logging::LogLevel;
using Diagnostics::Logging::LogManager;

constexpr std::int32_t xmlCode = 4118;

using ::Kiv::System::Commons::Tests::Failure;

// A log manager that lets every level through, and a recorder of what the
// TIC reader logs.
class TicReaderTest : public Diagnostics::Logging::Tests::LogManagerTestBase
{
protected:
    void SetUp() override
    {
        LogManagerTestBase::SetUp();
        LogManager::Create(LogLevel::Trace, nullptr, false, nullptr);
        this->recorder = AddRecorder();
    }

    // "level message" of every message of the TIC reader's logger.
    std::vector<std::string> Logged() const
    {
        std::vector<std::string> lines;
        for (const auto& entry : this->recorder->GetEntries())
        {
            if (entry.loggerName.find("TicReader") != std::string::npos)
            {
                lines.push_back(entry.levelName + " " + entry.message);
            }
        }
        return lines;
    }

    // A reader on a TIC document around the body, standing inside the root.
    static TicReader Open(const std::string& body)
    {
        TicReader reader = TicReader::CreateForString(String("<TIC>" + body + "</TIC>"));
        reader.ReadStartElement("TIC");
        return reader;
    }

    String WriteFile(const std::string& name, const std::string& text) const
    {
        const auto path = this->folder / name;
        std::ofstream(path) << text;
        return String(path.string());
    }

    Recorder recorder;
};

} // namespace

TEST_F(TicReaderTest, NameTables)
{
    EXPECT_EQ(6u, TicReader::ticNameNodeTypes.size());
    for (const auto& [name, type] : TicReader::ticNameNodeTypes)
    {
        EXPECT_EQ(name, TicReader::ticNodeTypeNames.at(type));
    }
    EXPECT_EQ("", TicReader::GetNodeName(TicNodeType::None).GetStdString());
    EXPECT_EQ("n", TicReader::ticElementNameAttributeName.GetStdString());
    EXPECT_EQ("n", TicReader::ticAttributeNameAttributeName.GetStdString());
}

TEST_F(TicReaderTest, StartOfElementsAndAttributes)
{
    struct Case
    {
        std::string body;
        bool attribute;
        std::string expected;
        bool result;
        std::string name;
        std::string error;
        std::vector<std::string> logged;
    };
    const std::string wrongElement =
        "Invalid Tic file format: current node is not a StartTicElement '<E>' but a '<AL>' TIC node'";
    const std::string invalidName =
        "Invalid Tic file format: current StartTicElement '<E>' has invalid name 'Frame' but not 'Port'";
    const std::string missingElementName =
        "Invalid Tic file format: current StartTicElement is invalid: missing name attribute ''";
    const std::string noElement = "TryReadStartTicElement: current node is not a Start TIC node";
    const std::vector<Case> cases = {
        {"<E n=\"Frame\"/>", false, "Frame", true, "Frame", "", {}},
        {"<E n=\"Frame\"/>", false, "", true, "Frame", "", {}},
        {"<E n=\"Frame\"/>", false, "Port", false, "Frame", invalidName, {"ERROR " + invalidName}},
        {"<AL/>", false, "", false, "", wrongElement, {"ERROR " + wrongElement}},
        {"<E/>", false, "", false, "", missingElementName, {"ERROR " + missingElementName}},
        {"<Foo n=\"x\"/>", false, "", false, "", noElement, {"TRACE " + noElement}},
        {"<p:E xmlns:p=\"urn:x\" n=\"Frame\"/>", false, "Frame", true, "Frame", "", {}},
        {"<A n=\"Speed\"><V>1</V></A>", true, "Speed", true, "Speed", "", {}},
        {"<A n=\"Speed\"><V>1</V></A>", true, "Port", false, "Speed",
            "Invalid Tic file format: current StartTicAttribute '<A>' has invalid name 'Speed' but not 'Port'", {}},
        {"<E n=\"x\"/>", true, "", false, "",
            "Invalid Tic file format: current node is not a StartTicAttribute '<A>' but a '<E>' TIC node'", {}},
        {"<A><V>1</V></A>", true, "", false, "",
            "Invalid Tic file format: current StartTicAttribute is invalid: missing name attribute ''", {}},
        {"", true, "", false, "", "Invalid Tic file format: current node is not a Start TIC Attribute", {}},
    };
    std::size_t loggedBefore = 0;
    for (const Case& c : cases)
    {
        TicReader reader = Open(c.body);
        String name = "stale";
        String error = "stale";
        const bool result = c.attribute ? reader.TryReadStartTicAttribute(String(c.expected), name, error)
                                        : reader.TryReadStartTicElement(String(c.expected), name, error);
        EXPECT_EQ(c.result, result) << c.body << " " << c.expected;
        EXPECT_EQ(c.name, name.GetStdString()) << c.body;
        EXPECT_EQ(c.error, error.GetStdString()) << c.body;
        const auto logged = this->Logged();
        EXPECT_EQ(c.logged, std::vector<std::string>(logged.begin() + loggedBefore, logged.end())) << c.body;
        loggedBefore = logged.size();
    }
}

TEST_F(TicReaderTest, NodesAndTheirEnds)
{
    for (const std::string name : {"e", "Foo"})
    {
        TicReader reader = Open("<" + name + "/>");
        TicNodeType type = TicNodeType::Arc;
        EXPECT_FALSE(reader.TryReadStartTicNode(type));
        EXPECT_EQ(TicNodeType::None, type);
        TicReader again = Open("<" + name + "/>");
        EXPECT_EQ(std::make_pair(xmlCode, "Invalid Tic file format: unknown element name '" + name + "' occurs"),
            Failure([&] { again.ReadStartTicNode(type); }));
    }
    TicReader reader = Open("<A n=\"x\"><V>1</V></A>");
    TicNodeType type = TicNodeType::None;
    reader.ReadStartTicNode(type);
    EXPECT_EQ(TicNodeType::Attribute, type);
    EXPECT_EQ(std::make_pair(xmlCode, std::string("Invalid Tic file format: start TIC element 'A' does not match end "
                                                  "TIC element V")),
        Failure([&] { reader.ReadEndTicNode(TicNodeType::Attribute); }));
}

TEST_F(TicReaderTest, AttributeContentAndSkipping)
{
    TicReader reader = Open("<AL><A n=\"x\"><V>1</V></A><A n=\"y\"><V>two</V></A></AL><E n=\"after\"/>");
    TicNodeType type = TicNodeType::None;
    reader.ReadStartTicNode(type);
    ASSERT_EQ(TicNodeType::AttributeList, type);
    TicSerializationContext context(reader);
    context.ReadDocumentContext(reader);
    reader.SkipTicAttributeList();
    EXPECT_TRUE(reader.TryReadEndTicNode(TicNodeType::AttributeList));
    String name;
    String error;
    EXPECT_TRUE(reader.TryReadStartTicElement("after", name, error));

    TicReader value = Open("<A n=\"x\"><V>text</V></A>");
    ASSERT_TRUE(value.TryReadStartTicAttribute("", name, error));
    String content;
    EXPECT_TRUE(value.TryReadTicAttributeContent(content, error));
    EXPECT_EQ("text", content.GetStdString());

    const std::string wrongValue =
        "Invalid Tic file format: current node is not a StartTicAttributeValue '<V>' but a '<E>' TIC node'";
    TicReader wrong = Open("<A n=\"x\"><E n=\"y\"/></A>");
    ASSERT_TRUE(wrong.TryReadStartTicAttribute("", name, error));
    EXPECT_FALSE(wrong.TryReadTicAttributeContent(content, error));
    EXPECT_EQ(wrongValue, error.GetStdString());
    EXPECT_EQ("ERROR " + wrongValue, this->Logged().back());

    TicReader skipping = Open("<AL><A n=\"x\"><E n=\"y\"/></A></AL>");
    skipping.ReadStartTicNode(type);
    EXPECT_EQ(std::make_pair(xmlCode, wrongValue), Failure([&] { skipping.SkipTicAttributeList(); }));

    TicSerializationContext located(skipping);
    located.documentPath = "/x/a.tic";
    EXPECT_EQ(std::make_pair(xmlCode, std::string("Invalid XML element 'Foo' detected. (/x/a.tic:0)")),
        Failure([&] { located.InvalidXmlElementOccurs("Foo"); }));
}

TEST_F(TicReaderTest, AttributeListReadsRegisteredProperties)
{
    auto frameId = std::make_shared<std::uint32_t>(0);
    auto length = std::make_shared<std::uint32_t>(0);
    auto label = std::make_shared<String>();
    auto makeList = [&](bool ignoreUnknown) {
        auto list = std::make_unique<TicAttributeList>(ignoreUnknown);
        list->Add("FrameId", frameId);
        list->Add("Length", length);
        list->Add("Label", label);
        return list;
    };
    TicReader reader = Open("<AL><A n=\"FrameId\"><V>7</V></A><A n=\"Label\"><V>a b</V></A></AL><E n=\"next\"/>");
    TicSerializationContext context(reader);
    auto list = makeList(false);
    list->ReadTic(reader, context);
    EXPECT_EQ(7u, *frameId);
    EXPECT_EQ("a b", label->GetStdString());
    EXPECT_FALSE(list->HasReadAllAttributes());
    std::list<String> unread = {"kept"};
    list->GetUnreadAttributes(unread);
    EXPECT_EQ((std::list<String>{"kept", "Length"}), unread);
    String name;
    String error;
    EXPECT_TRUE(reader.TryReadStartTicElement("next", name, error));

    for (const std::string body : {"<AL></AL>", "<AL/>"})
    {
        TicReader empty = Open(body);
        auto emptyList = makeList(false);
        emptyList->ReadTic(empty, context);
        std::list<String> none;
        emptyList->GetUnreadAttributes(none);
        EXPECT_EQ(3u, none.size()) << body;
    }
    EXPECT_TRUE(TicAttributeList(false).HasReadAllAttributes());

    TicReader wrongStart = Open("<E n=\"x\"/>");
    EXPECT_EQ(std::make_pair(xmlCode, std::string("Invalid Tic file format: missing StartTicAttributeList tag '<AL>'.")),
        Failure([&] { makeList(false)->ReadTic(wrongStart, context); }));

    TicReader ignored = Open("<AL><A n=\"Foo\"><V>1</V></A><A n=\"Length\"><V>3</V></A></AL>");
    auto ignoring = makeList(true);
    ignoring->ReadTic(ignored, context);
    EXPECT_EQ(3u, *length);
    bool skippedLogged = false;
    for (const auto& entry : this->recorder->GetEntries())
    {
        skippedLogged |= entry.levelName == "DEBUG" && entry.message == "Skipping none relevant attribute: Foo";
    }
    EXPECT_TRUE(skippedLogged);
}

TEST_F(TicReaderTest, UnknownAttributeNamesTheFileAndLine)
{
    const String path = this->WriteFile("a.tic", "<TIC>\n<AL>\n<A n=\"Foo\"><V>1</V></A>\n</AL>\n</TIC>\n");
    TicReader reader(path);
    reader.ReadStartElement("TIC");
    TicSerializationContext context(reader);
    context.documentPath = path;
    const auto [code, message] = Failure([&] { TicAttributeList(false).ReadTic(reader, context); });
    EXPECT_EQ(xmlCode, code);
    const std::string prefix = "Invalid TIC attribute 'Foo' occurs (" + std::string(path.CStr()) + ":";
    EXPECT_EQ(prefix, message.substr(0, prefix.size()));
    EXPECT_EQ(')', message.back());
}

// Regression: a negative number read into an unsigned property wrapped to a
// huge value instead of being refused.
TEST_F(TicReaderTest, NegativeValueOfUnsignedPropertyIsRefused)
{
    struct Case
    {
        std::string text;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {"-1", "Cast of TIC attribute value to unsigned int failed value: -1"},
             {"12abc", "Cast of TIC attribute value to unsigned int failed value: 12abc"},
             {"", "Cast of TIC attribute value to unsigned int failed value: "},
             {"4294967296", "Cast of TIC attribute value to unsigned int failed value: 4294967296"}})
    {
        auto size = std::make_shared<std::uint32_t>(5);
        TicAttributeList list(false);
        list.Add("Size", size);
        TicReader reader = Open("<AL><A n=\"Size\"><V>" + c.text + "</V></A></AL>");
        TicSerializationContext context(reader);
        EXPECT_EQ(std::make_pair(xmlCode, c.message), Failure([&] { list.ReadTic(reader, context); })) << c.text;
        EXPECT_EQ(5u, *size);
        EXPECT_FALSE(list.HasReadAllAttributes());
    }
}

// Regression: 8-bit properties were read as characters, so "5" gave 53 and
// "200" was refused.
TEST_F(TicReaderTest, EightBitPropertiesAreReadAsNumbersInRange)
{
    struct Case
    {
        std::string text;
        int unsignedValue; // -1: refused
        int signedValue;   // 1000: refused
    };
    for (const Case& c : std::vector<Case>{{"5", 5, 5},
             {"200", 200, 1000},
             {"+255", 255, 1000},
             {"0", 0, 0},
             {"256", -1, 1000},
             {"-1", -1, -1},
             {"-128", -1, -128},
             {"-129", -1, 1000},
             {"x", -1, 1000},
             {"", -1, 1000}})
    {
        auto small = std::make_shared<std::uint8_t>(7);
        auto signedSmall = std::make_shared<std::int8_t>(7);
        TicAttributeList list(false);
        list.Add("U", small);
        list.Add("S", signedSmall);
        {
            TicReader reader = Open("<AL><A n=\"U\"><V>" + c.text + "</V></A></AL>");
            TicSerializationContext context(reader);
            if (c.unsignedValue >= 0)
            {
                list.ReadTic(reader, context);
                EXPECT_EQ(c.unsignedValue, *small) << c.text;
            }
            else
            {
                EXPECT_EQ(std::make_pair(xmlCode,
                              "Cast of TIC attribute value to unsigned char failed value: " + c.text),
                    Failure([&] { list.ReadTic(reader, context); }))
                    << c.text;
                EXPECT_EQ(7, *small);
            }
        }
        TicReader reader = Open("<AL><A n=\"S\"><V>" + c.text + "</V></A></AL>");
        TicSerializationContext context(reader);
        if (c.signedValue != 1000)
        {
            list.ReadTic(reader, context);
            EXPECT_EQ(c.signedValue, *signedSmall) << c.text;
        }
        else
        {
            EXPECT_EQ(std::make_pair(xmlCode, "Cast of TIC attribute value to signed char failed value: " + c.text),
                Failure([&] { list.ReadTic(reader, context); }))
                << c.text;
            EXPECT_EQ(7, *signedSmall);
        }
    }
}

TEST_F(TicReaderTest, LinksCollectEveryLinkedName)
{
    TicReader reader = Open("<Arc from=\"a\" to=\"b\"/><Arc from=\"b\" to=\"c\"/>"
                            "<Arc condition=\"false\" from=\"x\" to=\"y\"/>");
    TicSerializationContext context(reader);
    TicLinksConfiguration links;
    links.ReadTic(reader, context);
    EXPECT_EQ((std::set<String>{"a", "b", "c"}), links.links);
    reader.ReadEndElement();

    struct Case
    {
        std::string body;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {"<Arc from=\"a\" to=\"b\"/><Link/>", "Invalid XML element 'Link' detected. (/x/l.tic:0)"},
             {"<Arc from=\"a\"/>", "GetAttributeValue failed for mandatory attribute: to elementName: Arc"},
             {"<Arc to=\"a\"/>", "GetAttributeValue failed for mandatory attribute: from elementName: Arc"}})
    {
        TicReader bad = Open(c.body);
        TicSerializationContext badContext(bad);
        badContext.documentPath = "/x/l.tic";
        EXPECT_EQ(std::make_pair(xmlCode, c.message), Failure([&] { TicLinksConfiguration().ReadTic(bad, badContext); }))
            << c.body;
    }
}

} // namespace Kiv::System::Commons::Configuration::Tests
