// The XML reader: its element protocol, "condition" attributes, typed
// attributes, files, and documents that must not be read at all.
#include "Kiv/System/Commons/Xml/XmlReader.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/XmlException.hpp"
#include "Kiv/System/Commons/XmlValidationException.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"

#include <gtest/gtest.h>
#include <libxml/xmlreader.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Kiv::String;
using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::XmlException;
using Kiv::System::Commons::XmlValidationException;
using Kiv::System::Commons::Io::NotExistException;
using Kiv::System::Commons::Xml::XmlReader;

// The message of the XmlException that the call raises; empty when it raises none.
String XmlFailure(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const XmlException& e)
    {
        return e.GetMessage();
    }
    return String();
}

class XmlReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "kiv-xmlreader-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        this->folder = pattern;
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(this->folder, ignored);
    }

    String WriteFile(const std::string& name, const std::string& text) const
    {
        const std::filesystem::path path = this->folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return String(path.string());
    }

    std::filesystem::path folder;
};

TEST_F(XmlReaderTest, WalksChildrenWithTheElementProtocol)
{
    XmlReader reader = XmlReader::CreateForString(
        "<?xml version=\"1.0\"?>\n<Root>\n  <!-- c -->\n  <A x=\"1\"/>\n  <B><C/>text</B>\n  tail\n</Root>");
    reader.ReadStartElement("Root");
    std::vector<std::string> seen;
    String name;
    while (reader.TryReadStartElement(name, true))
    {
        seen.push_back(name.GetStdString());
        if (name == "B")
        {
            EXPECT_TRUE(reader.TryReadStartElement(name, true));
            EXPECT_EQ("C", name);
            reader.ReadEndElement();
            EXPECT_FALSE(reader.TryReadStartElement(name, true));
            EXPECT_EQ("", name);
        }
        reader.ReadEndElement();
    }
    reader.ReadEndElement();
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), seen);
    EXPECT_FALSE(reader.Read());
}

TEST_F(XmlReaderTest, EmptyRootAndMismatchedNames)
{
    XmlReader empty = XmlReader::CreateForString("<A/>");
    empty.ReadStartElement("A");
    String name("x");
    EXPECT_FALSE(empty.TryReadStartElement(name, true));
    EXPECT_EQ("", name);
    EXPECT_EQ("", empty.GetLastError());
    EXPECT_EQ("", XmlFailure([&] { empty.ReadStartElement("B"); })) << "inside an empty element";
    EXPECT_NO_THROW(empty.ReadEndElement());

    XmlReader wrong = XmlReader::CreateForString("<A/>");
    EXPECT_EQ("ReadStartElement failed: current element name 'A' is not 'B'",
        XmlFailure([&] { wrong.ReadStartElement("B"); }));

    XmlReader prefixed = XmlReader::CreateForString("<p:A xmlns:p=\"urn:x\"/>");
    EXPECT_NO_THROW(prefixed.ReadStartElement("A"));
}

TEST_F(XmlReaderTest, EndElementWithAnUnreadChildFails)
{
    const String path = this->WriteFile("doc.xml", "<A>\n text\n <B/>\n</A>\n");
    XmlReader reader = XmlReader::Create(path);
    EXPECT_EQ(0, reader.GetLineNumber());
    reader.ReadStartElement("A");
    EXPECT_EQ(1, reader.GetLineNumber());
    EXPECT_EQ("xml element found when expecting an end element first (" + path + ":3)",
        XmlFailure([&] { reader.ReadEndElement(); }));

    XmlReader inMemory = XmlReader::CreateForString("<A>\n<B/></A>");
    inMemory.ReadStartElement("A");
    EXPECT_EQ("xml element found when expecting an end element first (:2)",
        XmlFailure([&] { inMemory.ReadEndElement(); }));
}

TEST_F(XmlReaderTest, FalseConditionsSkipElementsWhole)
{
    ASSERT_EQ(0, setenv("KIVX_ON", "true", 1));
    struct Case
    {
        const char* xml;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"<R><A condition=\"false\"/><B/></R>", {"B"}},
        {"<R>\n <A condition=\"false\"/>\n <!-- c -->\n <B/>\n</R>", {"B"}},
        {"<R><A condition=\"false\"><X><Y/></X></A><B/></R>", {"B"}},
        {"<R><A/><B condition=\"false\"><X/></B></R>", {"A"}},
        {"<R><A condition=\"\"/><B condition=\"!$KIVX_ON$\"/><C condition=\"$KIVX_ON$ &amp; true\"/></R>", {"A", "C"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        XmlReader reader = XmlReader::CreateForString(c.xml);
        reader.ReadStartElement("R");
        std::vector<std::string> kept;
        String name;
        while (reader.TryReadStartElement(name, true))
        {
            kept.push_back(name.GetStdString());
            reader.SkipElementContent();
            reader.ReadEndElement();
        }
        EXPECT_EQ(c.kept, kept);
        EXPECT_NO_THROW(reader.ReadEndElement());
        EXPECT_FALSE(reader.Read());
    }

    XmlReader unevaluated = XmlReader::CreateForString("<R><A condition=\"false\"/></R>");
    unevaluated.ReadStartElement("R");
    String name;
    EXPECT_TRUE(unevaluated.TryReadStartElement(name, false));
    EXPECT_EQ("A", name);
}

TEST_F(XmlReaderTest, InvalidConditionsRaiseArgumentException)
{
    const std::pair<const char*, const char*> cases[] = {
        {"maybe", "Invalid parameter value: 'input' = 'maybe': Condition expression is invalid."},
        {"$KIVX_UNKNOWN$", "Invalid parameter value: 'input' = '$KIVX_UNKNOWN$': Placeholder expression is invalid."},
    };
    for (const auto& [condition, message] : cases)
    {
        XmlReader reader = XmlReader::CreateForString(String("<R><A condition=\"") + condition + "\"/></R>");
        reader.ReadStartElement("R");
        String name;
        try
        {
            (void)reader.TryReadStartElement(name, true);
            ADD_FAILURE() << "no exception for " << condition;
        }
        catch (const ArgumentException& e)
        {
            EXPECT_EQ(message, e.GetMessage());
        }
    }
}

TEST_F(XmlReaderTest, ConvertsTypedAttributes)
{
    // Each case reads attribute v of <E v="..."/> as one type; expected is the
    // value as text or, starting with "!", the exception's message.
    struct Case
    {
        const char* type;
        const char* text;
        std::string expected;
    };
    const Case cases[] = {
        {"bool", "1", "true"},
        {"bool", "true", "true"},
        {"bool", "0", "false"},
        {"bool", "false", "false"},
        {"bool", "True", "!wrong boolean value for attribute v"},
        {"bool", " true", "!wrong boolean value for attribute v"},
        {"bool", "yes", "!wrong boolean value for attribute v"},
        {"uint8", "255", "255"},
        {"uint8", "+255", "255"},
        {"uint8", "-0", "0"},
        {"uint8", "256", "!Cannot convert '256' to uint8: bad numeric conversion: positive overflow (:1)"},
        {"uint8", "-1", "!Cannot convert '-1' to uint8: bad numeric conversion: negative overflow (:1)"},
        {"uint8", "",
            "!Cannot convert '' to uint8: bad lexical cast: source type value could not be interpreted as target (:1)"},
        {"uint8", "1 ",
            "!Cannot convert '1 ' to uint8: bad lexical cast: source type value could not be interpreted as target (:1)"},
        {"uint8", "99999999999",
            "!Cannot convert '99999999999' to uint8: bad lexical cast: source type value could not be interpreted as "
            "target (:1)"},
        {"int8", "-128", "-128"},
        {"int8", "128", "!Cannot convert '128' to int8: bad numeric conversion: positive overflow (:1)"},
        {"int", "-17", "-17"},
        {"int", "2147483648", "!Cast of attribute v to int failed value: 2147483648"},
        {"int", " 1", "!Cast of attribute v to int failed value:  1"},
        {"unsigned", "4294967295", "4294967295"},
        // Regression: a minus sign wrapped to the largest value (priority="-1").
        {"unsigned", "-1", "!Cast of attribute v to unsigned int failed value: -1"},
        {"unsigned", "-0", "!Cast of attribute v to unsigned int failed value: -0"},
        {"uint64", "-5", "!Cast of attribute v to unsigned long failed value: -5"},
        {"double", "2.5", "2.5"},
        {"string", " any &amp; thing ", " any & thing "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " '" + c.text + "'");
        XmlReader reader = XmlReader::CreateForString(String("<E v=\"") + c.text + "\"/>");
        reader.ReadStartElement("E");
        std::string got;
        try
        {
            const std::string type = c.type;
            if (type == "bool")
            {
                got = reader.GetAttributeValue<bool>("v") ? "true" : "false";
            }
            else if (type == "uint8")
            {
                got = std::to_string(reader.GetAttributeValue<std::uint8_t>("v"));
            }
            else if (type == "int8")
            {
                got = std::to_string(reader.GetAttributeValue<std::int8_t>("v"));
            }
            else if (type == "int")
            {
                got = std::to_string(reader.GetAttributeValue<int>("v"));
            }
            else if (type == "unsigned")
            {
                got = std::to_string(reader.GetAttributeValue<unsigned>("v"));
            }
            else if (type == "uint64")
            {
                got = std::to_string(reader.GetAttributeValue<std::uint64_t>("v"));
            }
            else if (type == "double")
            {
                got = String::Format("{}", reader.GetAttributeValue<double>("v")).GetStdString();
            }
            else
            {
                got = reader.GetAttributeValue<String>("v").GetStdString();
            }
        }
        catch (const XmlException& e)
        {
            got = "!" + e.GetMessage().GetStdString();
        }
        EXPECT_EQ(c.expected, got);
    }
}

TEST_F(XmlReaderTest, DurationsParseWithoutExceptions)
{
    using Kiv::System::Commons::Chrono::Duration;
    XmlReader reader = XmlReader::CreateForString("<E t=\"100ms\" bad=\"soon\"/>");
    reader.ReadStartElement("E");
    Duration duration;
    ASSERT_TRUE(reader.TryGetAttributeValue("t", duration));
    EXPECT_EQ(Duration::Parse("100ms"), duration);
    EXPECT_FALSE(reader.TryGetAttributeValue("bad", duration));
    Duration untouched(5, Duration::Parse("1s").GetUnit());
    EXPECT_FALSE(reader.TryGetAttributeValue("absent", untouched));
    EXPECT_EQ(Duration::Parse("5s"), untouched);
}

TEST_F(XmlReaderTest, AbsentAttributesLeaveTheTarget)
{
    XmlReader reader = XmlReader::CreateForString("<E a=\"1\"/>");
    reader.ReadStartElement("E");
    bool flag = true;
    std::uint8_t small = 7;
    unsigned number = 9;
    String text("kept");
    EXPECT_FALSE(reader.TryGetAttributeValue("b", flag));
    EXPECT_FALSE(reader.TryGetAttributeValue("b", small));
    EXPECT_FALSE(reader.TryGetAttributeValue("b", number));
    EXPECT_FALSE(reader.TryGetAttributeValue("b", text));
    EXPECT_TRUE(flag);
    EXPECT_EQ(7, small);
    EXPECT_EQ(9u, number);
    EXPECT_EQ("kept", text);
    EXPECT_EQ("GetAttributeValue failed for mandatory attribute: b elementName: E",
        XmlFailure([&] { (void)reader.GetAttributeValue<int>("b"); }));
}

TEST_F(XmlReaderTest, ReadsAndConvertsElementContent)
{
    XmlReader reader = XmlReader::CreateForString("<R><N>42</N><M>x</M></R>");
    reader.ReadStartElement("R");
    reader.ReadStartElement("N");
    EXPECT_EQ(42, reader.ReadElementContent<int>());
    EXPECT_EQ("42", reader.ReadElementContent());
    reader.ReadEndElement();
    reader.ReadStartElement("M");
    EXPECT_EQ("Cannot convert 'x' to int: bad lexical cast: source type value could not be interpreted as target (:1)",
        XmlFailure([&] { (void)reader.ReadElementContent<int>(); }));
}

// Regression: 8-bit types were read as characters, so "5" gave 53 and "200"
// was refused.
TEST_F(XmlReaderTest, EightBitElementContentIsReadAsANumberInRange)
{
    struct Case
    {
        const char* text;
        int unsignedValue; // -1: refused with the reason below
        const char* unsignedReason;
        int signedValue; // 1000: refused with the reason below
        const char* signedReason;
    };
    const char* const notANumber = "bad lexical cast: source type value could not be interpreted as target";
    const char* const above = "bad numeric conversion: positive overflow";
    const char* const below = "bad numeric conversion: negative overflow";
    for (const Case& c : std::vector<Case>{
             {"5", 5, "", 5, ""},
             {"200", 200, "", 1000, above},
             {"+255", 255, "", 1000, above},
             {"-0", 0, "", 0, ""},
             {"256", -1, above, 1000, above},
             {"-1", -1, below, -1, ""},
             {"-128", -1, below, -128, ""},
             {"-129", -1, below, 1000, below},
             {"a", -1, notANumber, 1000, notANumber},
             {"1 ", -1, notANumber, 1000, notANumber},
             {"", -1, notANumber, 1000, notANumber}})
    {
        XmlReader reader = XmlReader::CreateForString(String("<R><N>") + c.text + "</N></R>");
        reader.ReadStartElement("R");
        reader.ReadStartElement("N");
        if (c.unsignedValue >= 0)
        {
            EXPECT_EQ(c.unsignedValue, reader.ReadElementContent<std::uint8_t>()) << c.text;
        }
        else
        {
            EXPECT_EQ(String::Format("Cannot convert '{}' to unsigned char: {} (:1)", c.text, c.unsignedReason),
                XmlFailure([&] { (void)reader.ReadElementContent<std::uint8_t>(); }))
                << c.text;
        }
        if (c.signedValue != 1000)
        {
            EXPECT_EQ(c.signedValue, reader.ReadElementContent<std::int8_t>()) << c.text;
        }
        else
        {
            EXPECT_EQ(String::Format("Cannot convert '{}' to signed char: {} (:1)", c.text, c.signedReason),
                XmlFailure([&] { (void)reader.ReadElementContent<std::int8_t>(); }))
                << c.text;
        }
    }
}

TEST_F(XmlReaderTest, SearchesAndSkips)
{
    const char* xml = "<R><A><B><C/></B></A><D/><E><F/></E></R>";
    XmlReader following = XmlReader::CreateForString(xml);
    EXPECT_TRUE(following.ReadToFollowing("C"));
    EXPECT_FALSE(following.ReadToFollowing("A"));

    XmlReader descendant = XmlReader::CreateForString(xml);
    descendant.ReadStartElement("R");
    EXPECT_TRUE(descendant.ReadToDescendant("F"));
    EXPECT_FALSE(descendant.ReadToDescendant("X")) << "F is empty";

    XmlReader sibling = XmlReader::CreateForString(xml);
    sibling.ReadStartElement("R");
    sibling.ReadStartElement("A");
    EXPECT_TRUE(sibling.ReadToNextSibling("E"));
    EXPECT_FALSE(sibling.ReadToNextSibling("Z"));

    XmlReader skipping = XmlReader::CreateForString(xml);
    skipping.ReadStartElement("R");
    skipping.ReadStartElement("A");
    EXPECT_TRUE(skipping.SkipElement());
    EXPECT_EQ("D", skipping.GetElementLocalName());
}

TEST_F(XmlReaderTest, FilesThatCannotBeRead)
{
    const String missing((this->folder / "missing.xml").string());
    try
    {
        (void)XmlReader::Create(missing);
        FAIL() << "no exception";
    }
    catch (const NotExistException& e)
    {
        EXPECT_EQ("'" + missing + "' does not exist.", e.GetMessage());
    }
    XmlReader reader;
    EXPECT_FALSE(XmlReader::TryCreate(missing, reader));
    EXPECT_FALSE(XmlReader::TryCreate(String(this->folder.string()), reader)) << "a directory";
    EXPECT_TRUE(XmlReader::TryCreate(this->WriteFile("ok.xml", "<A/>"), reader));
    EXPECT_NO_THROW(reader.ReadStartElement("A"));

    XmlReader broken = XmlReader::CreateForString("<A><B></A>");
    EXPECT_EQ("Read failed: xmlTextReaderRead failed", XmlFailure([&] {
        while (broken.Read())
        {
        }
    }));
    ASSERT_NE(nullptr, broken.GetErrorHandler());
    EXPECT_TRUE(broken.GetErrorHandler()->ParserErrorCatched());
}

// Regression: a reader over a temporary string read freed memory, since
// libxml2 parses the text in place as reading goes on.
TEST_F(XmlReaderTest, OutlivesTheTextItWasMadeFrom)
{
    std::string big = "<R>";
    for (int i = 0; i < 2000; ++i)
    {
        big += "<E i=\"" + std::to_string(i) + "\"/>";
    }
    big += "</R>";
    XmlReader reader = XmlReader::CreateForString(String(big));
    XmlReader moved(std::move(reader));
    int count = 0;
    while (moved.ReadToFollowing("E"))
    {
        EXPECT_EQ(count, moved.GetAttributeValue<int>("i"));
        ++count;
    }
    EXPECT_EQ(2000, count);
}

// Regression: a document type declaration was accepted, so an 80 KB file whose
// internal entities were expanded in attribute values kept a reader busy for
// minutes, and external entities could be loaded. Such documents are refused
// when the reader is made, before libxml2 has parsed a single declaration.
TEST_F(XmlReaderTest, RefusesDocumentTypeDeclarations)
{
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE R [\n<!ENTITY l0 \"ha\">\n";
    for (int i = 1; i < 20; ++i)
    {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
        {
            laughs += "&l" + std::to_string(i - 1) + ";";
        }
        laughs += "\">\n";
    }
    laughs += "]>\n<R>";
    while (laughs.size() < 80000)
    {
        laughs += "<E a=\"&l19;\" b=\"&l19;\"/>";
    }
    laughs += "</R>";

    const String secret = this->WriteFile("secret.txt", "secret");
    const std::string external = "<!DOCTYPE R [<!ENTITY e SYSTEM \"file://" + secret.GetStdString() + "\">]><R a=\"&e;\">&e;</R>";
    const std::string remote = "<!DOCTYPE R SYSTEM \"http://127.0.0.1:9/r.dtd\"><R/>";
    const std::string plain = "<?xml version=\"1.0\"?>\n<!-- c -->\n<!DOCTYPE R>\n<R/>";

    for (const std::string& xml : {laughs, external, remote, plain})
    {
        SCOPED_TRACE(xml.substr(0, 60));
        const String message = XmlFailure([&] { (void)XmlReader::CreateForString(String(xml)); });
        EXPECT_TRUE(message.StartsWith("Document type declarations are not allowed (:")) << message;

        const String path = this->WriteFile("doctype.xml", xml);
        EXPECT_TRUE(XmlFailure([&] { (void)XmlReader::Create(path); })
                        .StartsWith("Document type declarations are not allowed (" + path.GetStdString() + ":"));
        XmlReader target;
        EXPECT_FALSE(XmlFailure([&] { (void)XmlReader::TryCreate(path, target); }).empty());
    }
    EXPECT_EQ("Document type declarations are not allowed (:3)",
        XmlFailure([&] { (void)XmlReader::CreateForString(String(plain)); }));

    // A libxml2 reader made elsewhere skips the check at creation; its first
    // node is refused.
    XmlReader adopted(xmlReaderForMemory(plain.data(), static_cast<int>(plain.size()), "", "UTF-8", XML_PARSE_NONET));
    EXPECT_TRUE(XmlFailure([&] {
        while (adopted.Read())
        {
        }
    }).StartsWith("Document type declarations are not allowed"));

    // Text that merely mentions a document type is no declaration.
    XmlReader mention = XmlReader::CreateForString("<R><![CDATA[<!DOCTYPE html>]]><!-- <!DOCTYPE x> --></R>");
    mention.ReadStartElement("R");
    EXPECT_EQ("<!DOCTYPE html>", mention.ReadElementContent());
}

TEST_F(XmlReaderTest, ValidityErrorsBecomeValidationExceptions)
{
    const String schema = this->WriteFile("r.xsd",
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
        "<xs:element name=\"R\"><xs:complexType><xs:attribute name=\"n\" type=\"xs:int\" use=\"required\"/>"
        "</xs:complexType></xs:element></xs:schema>");
    const String valid = this->WriteFile("valid.xml", "<R n=\"1\"/>");
    const String invalid = this->WriteFile("invalid.xml", "<R n=\"x\"/>");

    XmlReader good = XmlReader::Create(valid, schema);
    good.EnableValidationException();
    EXPECT_NO_THROW(good.ReadStartElement("R"));

    XmlReader bad = XmlReader::Create(invalid, schema);
    bad.EnableValidationException();
    try
    {
        bad.ReadStartElement("R");
        FAIL() << "no exception";
    }
    catch (const XmlValidationException& e)
    {
        EXPECT_TRUE(e.GetMessage().StartsWith("XML validation failed: ")) << e.GetMessage();
    }
    EXPECT_THROW(bad.CheckForValidationException(), XmlValidationException) << "the count is never reset";

    XmlReader noSchema = XmlReader::CreateForString("<R/>");
    EXPECT_EQ("setting up xmlValidation for xsdFile /nonexistent.xsd failed",
        XmlFailure([&] { noSchema.EnableValidation("/nonexistent.xsd"); }));
}

TEST_F(XmlReaderTest, ReadersOnSeveralThreadsAtOnce)
{
    ASSERT_EQ(0, setenv("KIVX_ON", "true", 1));
    std::vector<int> counts(4, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < counts.size(); ++t)
    {
        threads.emplace_back([&counts, t] {
            pthread_setname_np(pthread_self(), ("kiv-xmlread-" + std::to_string(t)).c_str());
            for (int round = 0; round < 50; ++round)
            {
                XmlReader reader = XmlReader::CreateForString(
                    "<R><A condition=\"$KIVX_ON$\"/><B condition=\"!$KIVX_ON$\"/><C n=\"3\"/></R>");
                reader.ReadStartElement("R");
                Kiv::String name;
                while (reader.TryReadStartElement(name, true))
                {
                    ++counts[t];
                    reader.ReadEndElement();
                }
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(std::vector<int>(4, 100), counts);
}

// libxml2's messages go to the root log adapter.
class XmlReaderLoggingTest : public Kiv::System::Commons::Diagnostics::Logging::Tests::LoggingTest
{
};

TEST_F(XmlReaderLoggingTest, ParserErrorsAreLoggedAndCounted)
{
    XmlReader reader = XmlReader::CreateForString("<A><B></A>");
    EXPECT_THROW(
        {
            while (reader.Read())
            {
            }
        },
        XmlException);
    ASSERT_NE(nullptr, reader.GetErrorHandler());
    EXPECT_GE(reader.GetErrorHandler()->GetParserErrorCount(), 1);
    bool logged = false;
    for (const auto& entry : this->recorder->GetEntries())
    {
        if (entry.message.starts_with("XML: ") && entry.levelName == "ERROR")
        {
            logged = true;
            EXPECT_EQ("XML: " + reader.GetErrorHandler()->GetLastMessage().GetStdString(), entry.message);
        }
    }
    EXPECT_TRUE(logged);
}

} // namespace
