// The reading context of configuration documents: path resolution relative
// to the document, confinement below a root, wildcard includes, missing
// elements.
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/Io/InvalidPathException.hpp"
#include "Kiv/System/Commons/Tests/XmlConfigTestEnvironment.hpp"
#include "Kiv/System/Commons/Xml/MultiXmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"
#include "Kiv/System/Commons/XmlException.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Xml::Tests
{
namespace
{

class XmlSerializationContextTest : public XmlConfigTest
{
protected:
    void SetUp() override
    {
        XmlConfigTest::SetUp();
        ::setenv("KIV_TEST_DIR", "rel", 1);
        // A failed load still names the document's file.
        EXPECT_FALSE(this->perFile.TryLoad(this->At("cfg/a.config")));
    }

    void TearDown() override
    {
        ::unsetenv("KIV_TEST_DIR");
        XmlConfigTest::TearDown();
    }

    RecordingContent content;
    MultiXmlConfigDocument document{"Doc", this->content};
    // Includes are collected through the per-file documents of a load.
    XmlConfigDocument perFile{this->document, this->content};
};

TEST_F(XmlSerializationContextTest, ResolvesPathsRelativeToTheDocument)
{
    XmlSerializationContext context(this->perFile, Kiv::BasicVersion(1, 0, 0, 0));
    const std::string cfg = this->At("cfg").GetStdString();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"b.xml", cfg + "/b.xml"},
        {"sub/../c.xml", cfg + "/sub/../c.xml"},
        {"/abs/d.xml", "/abs/d.xml"},
        {"$KIV_TEST_DIR$/x.xml", "rel/x.xml"},
        {"x/$KIV_TEST_DIR$", cfg + "/x/rel"},
        {"", ""},
    };
    for (const auto& [value, expected] : cases)
    {
        EXPECT_EQ(expected, context.ResolvePath(value.c_str()).GetStdString()) << value;
    }
    EXPECT_THROW(context.ResolvePath("$KIV_TEST_UNKNOWN$/x"), ArgumentException);

    // A document read from a text has no folder: the working directory stands in.
    RecordingContent unused;
    XmlConfigDocument fromText("Doc", unused);
    XmlSerializationContext textContext(fromText, Kiv::BasicVersion());
    EXPECT_EQ(std::filesystem::current_path().string() + "/b.xml", textContext.ResolvePath("b.xml").GetStdString());
}

// Pins the fault that path resolution confined nothing: a caller that asks
// for a path below a root never gets one that climbs out of it.
TEST_F(XmlSerializationContextTest, PathBelowARootStaysInside)
{
    XmlSerializationContext context(this->perFile, Kiv::BasicVersion(1, 0, 0, 0));
    const String root = this->At("cfg");
    const std::string cfg = root.GetStdString();
    const std::vector<std::pair<std::string, std::string>> inside = {
        {"b.xml", cfg + "/b.xml"},
        {"sub/../c.xml", cfg + "/c.xml"},
        {"./sub/./d.xml", cfg + "/sub/d.xml"},
        {cfg + "/e.xml", cfg + "/e.xml"},
    };
    for (const auto& [value, expected] : inside)
    {
        EXPECT_EQ(expected, context.ResolvePath(value.c_str(), root).GetStdString()) << value;
    }
    const std::vector<std::string> outside = {
        "../x.xml",
        "sub/../../x.xml",
        "/etc/passwd",
        cfg + "x/y.xml",
        "$KIV_TEST_DIR$/x.xml",
        "../../../../../../../../../../x.xml",
    };
    for (const std::string& value : outside)
    {
        EXPECT_THROW(context.ResolvePath(value.c_str(), root), Io::InvalidPathException) << value;
    }
}

TEST_F(XmlSerializationContextTest, WildcardsAddMatchingEntriesOfOneFolder)
{
    this->Write("data/one.xml", "");
    this->Write("data/two.xml", "");
    this->Write("data/other.txt", "");
    this->Write("data/deeper/three.xml", "");
    std::filesystem::create_directories(this->folder / "data/folder.xml");
    // The document's folder, which the relative include climbs out of.
    std::filesystem::create_directories(this->folder / "cfg");

    XmlSerializationContext context(this->perFile, Kiv::BasicVersion(1, 0, 0, 0));
    context.AddIncludeFile("../data/*.xml");
    std::vector<std::string> added(this->document.GetPendingFiles().begin(), this->document.GetPendingFiles().end());
    std::sort(added.begin(), added.end());
    EXPECT_EQ((std::vector<std::string>{this->At("data/folder.xml").GetStdString(),
                  this->At("data/one.xml").GetStdString(), this->At("data/two.xml").GetStdString()}),
        added);

    const String missing = this->At("nowhere/*.xml");
    context.AddIncludeFile(missing);
    EXPECT_EQ(3u, this->document.GetPendingFiles().size());
    EXPECT_TRUE(
        this->WasLogged("Cannot resolve path '" + missing.GetStdString() + "': Directory does not exist."));
}

TEST_F(XmlSerializationContextTest, MissingElementNamesFileAndLine)
{
    XmlSerializationContext context(this->perFile, Kiv::BasicVersion(1, 0, 0, 0));
    XmlReader reader = XmlReader::CreateForString("<Doc>\n<A/>\n</Doc>");
    reader.ReadStartElement("Doc");
    String name;
    ASSERT_TRUE(reader.TryReadStartElement(name, true));
    const auto e = CatchFrom<XmlException>([&] { context.MissingXmlElementOccurs(reader, "B"); });
    EXPECT_EQ("Missing XML element 'B'. (:2)", e.GetMessage());
}

} // namespace
} // namespace Kiv::System::Commons::Xml::Tests
