// Configuration documents: includes read depth first by Load and breadth
// first by TryLoad, every file once; unknown elements against the schema
// version; loading failures; saving.
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/Io/InvalidPathException.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/NotSupportedException.hpp"
#include "Kiv/System/Commons/Tests/XmlConfigTestEnvironment.hpp"
#include "Kiv/System/Commons/Xml/MultiXmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"
#include "Kiv/System/Commons/XmlException.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Xml::Tests
{
namespace
{

class XmlConfigDocumentTest : public XmlConfigTest
{
protected:
    // m includes ./a and a (one file), sub/*.config (two files), b, and,
    // under a false condition, a file that does not exist; a includes c; b
    // and c include each other.
    String WriteIncludeGraph()
    {
        this->WriteDocument("a.config", "<Item value=\"a\"/><Includes><Include path=\"c.config\"/></Includes>");
        this->WriteDocument("b.config", "<Item value=\"b\"/><Includes><Include path=\"c.config\"/></Includes>");
        this->WriteDocument("c.config", "<Item value=\"c\"/><Includes><Include path=\"b.config\"/></Includes>");
        this->WriteDocument("sub/s1.config", "<Item value=\"s1\"/>");
        this->WriteDocument("sub/s2.config", "<Item value=\"s2\"/>");
        this->Write("sub/x.txt", "not a document");
        return this->WriteDocument("m.config",
            "<Item value=\"m\"/>\n"
            "<Includes>\n"
            " <Include path=\"./a.config\"/>\n"
            " <Include path=\"a.config\"/>\n"
            " <Include path=\"sub/*.config\"/>\n"
            " <Include path=\"b.config\"/>\n"
            " <Include path=\"missing.config\" condition=\"false\"/>\n"
            "</Includes>\n");
    }

    // The files a wildcard matched come in the directory's order.
    static std::vector<std::string> SortRange(std::vector<std::string> items, std::size_t from, std::size_t to)
    {
        std::sort(items.begin() + static_cast<std::ptrdiff_t>(from), items.begin() + static_cast<std::ptrdiff_t>(to));
        return items;
    }

    RecordingContent content;
};

TEST_F(XmlConfigDocumentTest, LoadReadsIncludesDepthFirstAndEveryFileOnce)
{
    const String main = this->WriteIncludeGraph();
    MultiXmlConfigDocument document("Doc", this->content);
    document.Load(main);

    EXPECT_EQ((std::vector<std::string>{"m.config:m", "a.config:a", "c.config:c", "b.config:b", "s1.config:s1",
                  "s2.config:s2"}),
        SortRange(this->content.items, 4, 6));
    EXPECT_EQ(6u, document.GetReadFiles().size());
    EXPECT_TRUE(document.GetPendingFiles().empty());
    EXPECT_TRUE(this->WasLogged("Omitting include file '" + this->At("a.config").GetStdString() +
                                "': file was already read"));
}

TEST_F(XmlConfigDocumentTest, TryLoadReadsIncludesBreadthFirstAndEveryFileOnce)
{
    const String main = this->WriteIncludeGraph();
    MultiXmlConfigDocument document("Doc", this->content);
    String error;
    ASSERT_TRUE(document.TryLoad(main, error)) << error;

    EXPECT_EQ((std::vector<std::string>{"m.config:m", "a.config:a", "s1.config:s1", "s2.config:s2", "b.config:b",
                  "c.config:c"}),
        SortRange(this->content.items, 2, 4));
    EXPECT_EQ(6u, document.GetReadFiles().size());
}

TEST_F(XmlConfigDocumentTest, FileThatIncludesItselfIsReadOnce)
{
    const String self = this->WriteDocument("self.config", "<Item value=\"1\"/><Includes><Include path=\"self.config\"/>"
                                                           "<Include path=\"./self.config\"/></Includes>");
    MultiXmlConfigDocument depthFirst("Doc", this->content);
    depthFirst.Load(self);
    MultiXmlConfigDocument breadthFirst("Doc", this->content);
    ASSERT_TRUE(breadthFirst.TryLoad(self));
    EXPECT_EQ((std::vector<std::string>{"self.config:1", "self.config:1"}), this->content.items);
}

TEST_F(XmlConfigDocumentTest, SecondLoadSkipsFilesReadBefore)
{
    const String main = this->WriteIncludeGraph();
    MultiXmlConfigDocument document("Doc", this->content);
    document.Load(main);
    this->content.items.clear();
    document.Load(main);
    EXPECT_TRUE(this->content.items.empty());
}

TEST_F(XmlConfigDocumentTest, UnknownElementFailsUnlessTheFileSchemaIsNewer)
{
    struct Case
    {
        std::string rootAttributes;
        bool fails;
    };
    const std::vector<Case> cases = {
        {"", true},
        {" schemaVersion=\"1.0\"", true},
        {" schemaVersion=\"1.0.0.0\"", true},
        {" schemaVersion=\"0.9\"", true},
        {" schemaVersion=\"1.0.0.1\"", false},
        {" schemaVersion=\"2.0\"", false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.rootAttributes);
        const String path =
            this->WriteDocument("u.config", "<Item value=\"1\"/>\n<Bogus><Item value=\"2\"/></Bogus>\n<Item value=\"3\"/>\n",
                test.rootAttributes);
        RecordingContent read;
        XmlConfigDocument document("Doc", read);
        if (test.fails)
        {
            const auto e = CatchFrom<InvalidConfigException>([&] { document.Load(path); });
            EXPECT_EQ("The configuration '" + path.GetStdString() + "' is not valid.", e.GetMessage());
            const auto* inner = dynamic_cast<const XmlException*>(e.GetInnerException().get());
            ASSERT_NE(nullptr, inner);
            EXPECT_EQ("Invalid XML element 'Bogus' detected. (" + path.GetStdString() + ":4)", inner->GetMessage());
            EXPECT_EQ(std::vector<std::string>{"u.config:1"}, read.items);
        }
        else
        {
            document.Load(path);
            EXPECT_EQ((std::vector<std::string>{"u.config:1", "u.config:3"}), read.items);
            EXPECT_TRUE(this->WasLogged("Unknown XML element 'Bogus' occurs at (" + path.GetStdString() + ":4)"));
        }
    }
}

TEST_F(XmlConfigDocumentTest, LoadFailuresReachTheCaller)
{
    MultiXmlConfigDocument document("Doc", this->content);

    // A root of another name: an XML error of the file.
    const String other = this->Write("other.config", "<Other/>");
    auto invalid = CatchFrom<InvalidConfigException>([&] { document.Load(other); });
    ASSERT_NE(nullptr, invalid.GetInnerException());
    EXPECT_EQ("ReadStartElement failed: current element name 'Other' is not 'Doc'",
        invalid.GetInnerException()->GetMessage());

    // A version that is no version passes as the parser raised it.
    const String badVersion = this->WriteDocument("v.config", "", " schemaVersion=\"abc\"");
    RecordingContent single;
    XmlConfigDocument singleDocument("Doc", single);
    const auto version = CatchFrom<Kiv::Exception>([&] { singleDocument.Load(badVersion); });
    EXPECT_EQ("Invalid format of version string: abc", version.GetMessage());

    // A missing main file, a missing include.
    const auto missingMain = CatchFrom<Io::NotExistException>([&] { document.Load("nowhere/x.config"); });
    EXPECT_EQ("'nowhere/x.config' does not exist.", missingMain.GetMessage());
    const String withMissing = this->WriteDocument(
        "mi.config", "<Includes><Include path=\"sub/../gone.config\"/></Includes>");
    MultiXmlConfigDocument depthFirst("Doc", this->content);
    const auto missingInclude = CatchFrom<Io::NotExistException>([&] { depthFirst.Load(withMissing); });
    EXPECT_EQ("'" + this->At("gone.config").GetStdString() + "' does not exist.", missingInclude.GetMessage());
    MultiXmlConfigDocument breadthFirst("Doc", this->content);
    String error;
    EXPECT_FALSE(breadthFirst.TryLoad(withMissing, error));
    EXPECT_EQ("Could not load XML file: " + this->At("gone.config").GetStdString(), error);

    // An include entry without a path.
    const String noPath = this->WriteDocument("np.config", "<Includes><Include/></Includes>");
    MultiXmlConfigDocument third("Doc", this->content);
    invalid = CatchFrom<InvalidConfigException>([&] { third.Load(noPath); });
    ASSERT_NE(nullptr, invalid.GetInnerException());
    EXPECT_EQ("GetAttributeValue failed for mandatory attribute: path elementName: Include",
        invalid.GetInnerException()->GetMessage());

    // Includes in a single-file document.
    const String includes = this->WriteDocument("i.config", "<Includes><Include path=\"a.config\"/></Includes>");
    const auto notSupported = CatchFrom<NotSupportedException>([&] { singleDocument.Load(includes); });
    EXPECT_EQ("This operation is not supported by class XmlConfigDocument, use MultiXmlConfigDocument to support "
              "Includes mechanism",
        notSupported.GetMessage());
}

TEST_F(XmlConfigDocumentTest, EmptyRootLoadsWithoutReadingContent)
{
    struct Untouchable : IXmlSerializable
    {
        void ReadXml(XmlReader&, XmlSerializationContext&) override { ADD_FAILURE() << "ReadXml called"; }
        void WriteXml(XmlWriter&, XmlSerializationContext&) override {}
    } root;
    XmlConfigDocument document("Doc", root);
    document.Load(this->Write("e.config", "<Doc schemaVersion=\"3.0\"/>"));
    document.LoadString("<Doc/>");
    EXPECT_EQ(this->At("e.config"), document.GetFileName());
}

TEST_F(XmlConfigDocumentTest, SaveWritesDeclarationAndOneBlankIndentation)
{
    this->content.items = {"x", "a&b"};
    XmlConfigDocument document("Doc", this->content);
    const String path = this->At("new/folder/saved.config");
    document.Save(path);

    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Doc schemaVersion=\"1.0.0.0\">\n"
              " <Item value=\"x\">\n"
              "  <Note/>\n"
              " </Item>\n"
              " <Item value=\"a&amp;b\">\n"
              "  <Note/>\n"
              " </Item>\n"
              "</Doc>\n",
        this->ReadFile(path.GetStdString()));
    EXPECT_EQ(path, document.GetFileName());

    document.Save(path, false, Kiv::BasicVersion());
    EXPECT_EQ(std::string::npos, this->ReadFile(path.GetStdString()).find("schemaVersion"));

    RecordingContent read;
    XmlConfigDocument reread("Doc", read);
    reread.Load(path);
    EXPECT_EQ((std::vector<std::string>{"saved.config:x", "saved.config:a&b"}), read.items);
    EXPECT_EQ((std::vector<std::string>{"saved.config"}), this->ListFolder("new/folder"));

    RecordingContent empty;
    XmlConfigDocument unnamed("Doc", empty);
    EXPECT_EQ("Document filename was not set ", CatchFrom<XmlException>([&] { unnamed.Save(true); }).GetMessage());
}

// Pins the fault that Save wrote in place and lost the failure of its last
// writes: a save that cannot be written completely raises and leaves the
// previous file whole.
TEST_F(XmlConfigDocumentTest, SaveThatCannotBeWrittenRaisesAndKeepsTheOldFile)
{
    const String path = this->Write("kept.config", "old content");
    this->content.items.assign(2000, std::string(100, 'v'));
    XmlConfigDocument document("Doc", this->content);

    // A file-size limit makes every write beyond it fail, as a full disk does.
    rlimit saved{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &saved));
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &limited));
    String message;
    try
    {
        document.Save(path);
    }
    catch (const XmlException& e)
    {
        message = e.GetMessage();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(message.StartsWith("Failed to write XML document '" + path.GetStdString() + "': ")) << message;
    EXPECT_EQ("old content", this->ReadFile(path.GetStdString()));
    EXPECT_EQ((std::vector<std::string>{"kept.config"}), this->ListFolder(""));
}

TEST_F(XmlConfigDocumentTest, SaveToAFullDeviceRaises)
{
    struct stat before{};
    if (::stat("/dev/full", &before) != 0 || !S_ISCHR(before.st_mode))
    {
        GTEST_SKIP() << "no /dev/full";
    }
    this->content.items = {"x"};
    XmlConfigDocument document("Doc", this->content);
    for (const bool sync : {true, false})
    {
        const auto e = CatchFrom<XmlException>([&] { document.Save("/dev/full", sync); });
        EXPECT_TRUE(e.GetMessage().StartsWith("Failed to write XML document '/dev/full': ")) << e.GetMessage();
    }
    struct stat after{};
    ASSERT_EQ(0, ::stat("/dev/full", &after));
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(before.st_rdev, after.st_rdev);
}

TEST_F(XmlConfigDocumentTest, SaveIntoAFolderThatCannotBeCreatedRaises)
{
    this->Write("plain", "a file, not a folder");
    XmlConfigDocument document("Doc", this->content);
    EXPECT_THROW(document.Save(this->At("plain/x.config")), Kiv::Exception);
}

// Pins the fault that includes were confined to nothing: with an include
// root, an include that climbs out through ".." (or names a file elsewhere)
// stops the load instead of being read.
TEST_F(XmlConfigDocumentTest, IncludeRootKeepsIncludesInside)
{
    this->WriteDocument("outside.config", "<Item value=\"secret\"/>");
    this->WriteDocument("root/inner/i.config", "<Item value=\"inner\"/>");
    const std::vector<std::string> escaping = {
        "../outside.config",
        "inner/../../outside.config",
        this->At("outside.config").GetStdString(),
        "../*.config",
    };
    for (const std::string& include : escaping)
    {
        SCOPED_TRACE(include);
        const String main = this->WriteDocument(
            "root/m.config", "<Item value=\"m\"/><Includes><Include path=\"" + include + "\"/></Includes>");
        RecordingContent read;
        MultiXmlConfigDocument depthFirst("Doc", read);
        depthFirst.SetIncludeRoot(this->At("root"));
        EXPECT_THROW(depthFirst.Load(main), Io::InvalidPathException);
        MultiXmlConfigDocument breadthFirst("Doc", read);
        breadthFirst.SetIncludeRoot(this->At("root"));
        EXPECT_THROW(breadthFirst.TryLoad(main), Io::InvalidPathException);
        EXPECT_EQ(std::find(read.items.begin(), read.items.end(), "outside.config:secret"), read.items.end());

        // Without a root the include is read, as before.
        RecordingContent open;
        MultiXmlConfigDocument unconfined("Doc", open);
        unconfined.Load(main);
        EXPECT_NE(std::find(open.items.begin(), open.items.end(), "outside.config:secret"), open.items.end());
    }

    const String inside = this->WriteDocument(
        "root/m.config", "<Includes><Include path=\"inner/../inner/./i.config\"/></Includes>");
    RecordingContent read;
    MultiXmlConfigDocument document("Doc", read);
    document.SetIncludeRoot(this->At("root/"));
    document.Load(inside);
    EXPECT_EQ(std::vector<std::string>{"i.config:inner"}, read.items);
}

} // namespace
} // namespace Kiv::System::Commons::Xml::Tests
