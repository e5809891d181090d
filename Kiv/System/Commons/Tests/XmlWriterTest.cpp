// The XML writer: declaration, indentation, escaping and its failures, read
// back with the XML reader where the bytes alone do not show it.
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"

#include "Kiv/System/Commons/InvalidFormatException.hpp"
#include "Kiv/System/Commons/Xml/XmlBuffer.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/XmlException.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

using Kiv::String;
using Kiv::System::Commons::XmlException;
using Kiv::System::Commons::Xml::XmlBuffer;
using Kiv::System::Commons::Xml::XmlReader;
using Kiv::System::Commons::Xml::XmlWriter;

TEST(XmlWriterTest, WritesDeclarationAndOneBlankPerLevel)
{
    XmlBuffer buffer;
    {
        XmlWriter writer = XmlWriter::Create(buffer, true, "UTF-8");
        writer.WriteStartDocument();
        writer.WriteStartElement("R");
        writer.SetAttributeValue("a", "x");
        writer.SetAttributeValue("on", true);
        writer.SetAttributeValue("off", false);
        writer.SetAttributeValue("n", 42);
        writer.SetAttributeValue("s", String("t"));
        writer.WriteStartElement("A");
        writer.WriteStartElement("B");
        writer.WriteEndElement();
        writer.WriteEndElement();
        writer.WriteStartElement("C");
        writer.WriteElementContent("1 < 2 & 3");
        writer.WriteEndElement();
        writer.WriteEndDocument();
    }
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<R a=\"x\" on=\"true\" off=\"false\" n=\"42\" s=\"t\">\n"
              " <A>\n"
              "  <B/>\n"
              " </A>\n"
              " <C>1 &lt; 2 &amp; 3</C>\n"
              "</R>\n",
        buffer.GetContents());
}

TEST(XmlWriterTest, WithoutIndentationAndWithAnEmptyRoot)
{
    XmlBuffer buffer;
    XmlWriter writer(buffer, false, "UTF-8");
    writer.WriteStartDocument();
    writer.WriteStartElement("R");
    writer.WriteStartElement("A");
    writer.WriteEndElement();
    writer.WriteEndDocument();
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R><A/></R>\n", buffer.GetContents());
}

TEST(XmlWriterTest, CDataIsWrittenLiterally)
{
    XmlBuffer buffer;
    XmlWriter writer(buffer, false, "UTF-8");
    writer.WriteStartDocument();
    writer.WriteStartElement("R");
    writer.WriteElementContentCData("1 < 2 & 3");
    writer.WriteEndDocument();
    EXPECT_NE(String::npos, buffer.GetContents().find("<R><![CDATA[1 < 2 & 3]]></R>")) << buffer.GetContents();
}

// Regression: a "]]>" inside CDATA text ended the section early, so the
// document read back as other text or not at all.
TEST(XmlWriterTest, CDataWithItsEndMarkerReadsBackUnchanged)
{
    const char* texts[] = {"a]]>b", "]]>", "x]]>]]>y]]", "]]]>>"};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        XmlBuffer buffer;
        {
            XmlWriter writer(buffer, true, "UTF-8");
            writer.WriteStartDocument();
            writer.WriteStartElement("R");
            writer.WriteElementContentCData(text);
            writer.WriteEndDocument();
        }
        XmlReader reader = XmlReader::CreateForString(buffer.GetContents());
        reader.ReadStartElement("R");
        EXPECT_EQ(text, reader.ReadElementContent());
    }
}

TEST(XmlWriterTest, FailuresHaveFixedTexts)
{
    XmlBuffer buffer;
    XmlWriter writer(buffer, true, "UTF-8");
    writer.WriteStartDocument();
    writer.WriteStartElement("R");
    writer.WriteStartElement("A");
    writer.WriteEndElement();
    try
    {
        writer.SetAttributeValue("late", "x");
        FAIL() << "no exception";
    }
    catch (const XmlException& e)
    {
        EXPECT_EQ("xmlTextWriterWriteAttribute failed", e.GetMessage());
    }
    writer.WriteEndElement();
    try
    {
        writer.WriteEndElement();
        FAIL() << "no exception";
    }
    catch (const XmlException& e)
    {
        EXPECT_EQ("xmlTextWriterEndElement failed", e.GetMessage());
    }

    std::string folder = ::testing::TempDir() + "kiv-xmlwriter-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder.data()));
    const String path(folder + "/missing/doc.xml");
    try
    {
        (void)XmlWriter::Create(path, true, "UTF-8");
        FAIL() << "no exception";
    }
    catch (const XmlException& e)
    {
        EXPECT_EQ("Failed to open xml file for writing: " + path, e.GetMessage());
    }
    std::filesystem::remove_all(folder);
}

TEST(XmlWriterTest, WritesFilesThatReadBack)
{
    std::string folder = ::testing::TempDir() + "kiv-xmlwriter-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder.data()));
    const String path(folder + "/doc.xml");
    {
        XmlWriter writer = XmlWriter::Create(path, true, "UTF-8");
        writer.WriteStartDocument();
        writer.WriteStartElement("Settings");
        writer.SetAttributeValue("text", "a \"quoted\" <value> & more");
        writer.SetAttributeValue("priority", 7u);
        writer.WriteEndElement();
    }
    std::ifstream file(path.GetStdString());
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(written.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Settings ")) << written;

    XmlReader reader = XmlReader::Create(path);
    reader.ReadStartElement("Settings");
    EXPECT_EQ("a \"quoted\" <value> & more", reader.GetAttributeValue<String>("text"));
    EXPECT_EQ(7u, reader.GetAttributeValue<unsigned>("priority"));
    std::filesystem::remove_all(folder);
}

} // namespace
