#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Io/AlreadyExistsException.hpp"
#include "Kiv/System/Commons/Io/Directory.hpp"
#include "Kiv/System/Commons/Io/InvalidPathException.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/Tests/IoTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Io::Tests
{

namespace
{

namespace fs = std::filesystem;

class DirectoryTest : public IoTest
{
protected:
    // Every path below root, relative, with "/" after directories and "@"
    // before the target of links.
    static std::set<std::string> Tree(const fs::path& root)
    {
        std::set<std::string> entries;
        for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
        {
            std::string entry = it->path().lexically_relative(root).string();
            if (it->is_symlink())
            {
                entry += "@" + fs::read_symlink(it->path()).string();
            }
            else if (it->is_directory())
            {
                entry += "/";
            }
            else if (it->is_regular_file())
            {
                entry += "=" + ReadPath(it->path());
            }
            entries.insert(entry);
        }
        return entries;
    }

    void MakeSpecialFiles(const fs::path& directory)
    {
        ASSERT_EQ(0, ::mkfifo((directory / "fifo").c_str(), 0600));
        fs::create_symlink(directory / "gone", directory / "dangling");
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string socketPath = (directory / "socket").string();
        ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
        std::strcpy(address.sun_path, socketPath.c_str());
        EXPECT_EQ(0, ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
        ::close(fd);
    }
};

TEST_F(DirectoryTest, ExistsForAnyObjectAndNeverThrows)
{
    WriteText("file", "x");
    fs::create_symlink(folder / "gone", folder / "dangling");
    EXPECT_TRUE(Directory::Exists(At("")));
    EXPECT_TRUE(Directory::Exists(At("file")));
    EXPECT_FALSE(Directory::Exists(At("dangling")));
    EXPECT_FALSE(Directory::Exists(At("missing")));
    EXPECT_FALSE(Directory::Exists(At("file/below")));
    EXPECT_FALSE(Directory::Exists(std::string(5000, 'a')));
    EXPECT_EQ(String(fs::current_path().string()), Directory::GetCurrent());
}

TEST_F(DirectoryTest, CreateMakesAncestorsAndReportsConflicts)
{
    Directory::Create(At("a/b/c/"));
    EXPECT_TRUE(fs::is_directory(folder / "a/b/c"));
    EXPECT_NO_THROW(Directory::Create(At("a/b/c")));
    Directory::Create(At("x/.."), false);
    EXPECT_TRUE(fs::is_directory(folder / "x"));

    WriteText("file", "x");
    EXPECT_THROW(Directory::Create(At("file")), AlreadyExistsException);
    try
    {
        Directory::Create("");
        FAIL() << "no exception";
    }
    catch (const IoException& e)
    {
        EXPECT_EQ(String("Boost error 22 (path '')"), e.GetMessage());
    }
}

TEST_F(DirectoryTest, DeleteRemovesTreesFilesAndLinksButNotLinkTargets)
{
    WriteText("tree/sub/f", "1");
    WriteText("target/keep", "2");
    WriteText("file", "3");
    fs::create_directory_symlink(folder / "target", folder / "link");
    Directory::Delete(At("tree"));
    Directory::Delete(At("file"), false);
    Directory::Delete(At("link"));
    EXPECT_EQ((std::vector<std::string>{"target"}), ListNames(folder));
    EXPECT_EQ("2", ReadText("target/keep"));
    EXPECT_THROW(Directory::Delete(At("missing")), NotExistException);
}

TEST_F(DirectoryTest, MoveAndRename)
{
    WriteText("a/f", "1");
    WriteText("b/g", "2");
    EXPECT_THROW(Directory::Move(At("a"), At("b"), false), AlreadyExistsException);
    WriteText("file", "x");
    EXPECT_THROW(Directory::Rename(At("a"), At("file")), AlreadyExistsException);
    EXPECT_THROW(Directory::Move(At("missing"), At("c"), true), NotExistException);

    Directory::Move(At("a/"), At("c"), false);
    EXPECT_EQ("1", ReadText("c/f"));
    Directory::Move(At("c"), At("b"), true);
    EXPECT_EQ((std::set<std::string>{"f=1"}), Tree(folder / "b"));
    EXPECT_EQ((std::vector<std::string>{"b", "file"}), ListNames(folder));
}

// Regression: Move with overwrite deleted the destination first, so moving a
// directory onto itself deleted it, and a rename that failed lost the
// destination.
TEST_F(DirectoryTest, MoveWithOverwriteNeverLosesTheDestination)
{
    WriteText("d/f", "1");
    Directory::Move(At("d"), At("d"), true);
    EXPECT_EQ("1", ReadText("d/f"));

    // A directory cannot become its own sub-directory: the rename fails.
    WriteText("d/sub/g", "2");
    EXPECT_THROW(Directory::Move(At("d"), At("d/sub"), true), IoException);
    EXPECT_EQ((std::set<std::string>{"f=1", "sub/", "sub/g=2"}), Tree(folder / "d"));

    // The destination contains the source: setting it aside takes the source
    // along, the rename fails, and everything is put back.
    EXPECT_THROW(Directory::Move(At("d/sub"), At("d"), true), IoException);
    EXPECT_EQ((std::set<std::string>{"f=1", "sub/", "sub/g=2"}), Tree(folder / "d"));
    EXPECT_EQ((std::vector<std::string>{"d"}), ListNames(folder));
}

TEST_F(DirectoryTest, CopyReproducesTheTree)
{
    WriteText("src/f", "1");
    WriteText("src/.hidden", "2");
    WriteText("src/sub/deeper/g", "3");
    fs::create_directory(folder / "src/empty");
    fs::create_symlink("f", folder / "src/link");
    fs::create_directory_symlink(folder / "src/sub", folder / "src/dirlink");
    fs::permissions(folder / "src/sub", fs::perms::owner_all);
    MakeSpecialFiles(folder / "src");

    Directory::Copy(At("src"), At("dst"), false);
    const std::set<std::string> expected = {"f=1", ".hidden=2", "sub/", "sub/deeper/", "sub/deeper/g=3", "empty/",
        "link@f", "dirlink@" + (folder / "src/sub").string()};
    EXPECT_EQ(expected, Tree(folder / "dst"));
    EXPECT_EQ(fs::perms::owner_all, fs::status(folder / "dst/sub").permissions());

    // A trailing separator on either side changes nothing.
    Directory::Copy(At("src/"), At("dst2/"), false, false);
    EXPECT_EQ(expected, Tree(folder / "dst2"));
}

// Regression: every occurrence of the source's text was cut out of an entry's
// path, so data/metadata.xml was copied as /meta.xml.
TEST_F(DirectoryTest, CopyStripsTheSourceOnlyAtTheStart)
{
    WritePath(folder / "work/data/metadata.xml", "m");
    WritePath(folder / "work/data/data/data", "d");
    const fs::path before = fs::current_path();
    fs::current_path(folder / "work");
    Directory::Copy("data", "copy", false);
    fs::current_path(before);
    EXPECT_EQ((std::set<std::string>{"metadata.xml=m", "data/", "data/data=d"}), Tree(folder / "work/copy"));
}

TEST_F(DirectoryTest, CopyRefusesExistingDestinationsAndFileSources)
{
    WriteText("src/f", "1");
    WriteText("dst/old", "0");
    EXPECT_THROW(Directory::Copy(At("src"), At("dst"), false), AlreadyExistsException);
    EXPECT_THROW(Directory::Copy(At("missing"), At("x"), true), NotExistException);
    try
    {
        Directory::Copy(At("src/f"), At("fromfile"), false);
        FAIL() << "no exception";
    }
    catch (const InvalidOperationException& e)
    {
        EXPECT_EQ(String("Creation of the directory search enumerator failed."), e.GetMessage());
    }
    EXPECT_TRUE(fs::is_directory(folder / "fromfile"));

    Directory::Copy(At("src"), At("dst"), true);
    EXPECT_EQ((std::set<std::string>{"f=1"}), Tree(folder / "dst"));
    EXPECT_EQ((std::vector<std::string>{"dst", "fromfile", "src"}), ListNames(folder));
}

// Regression: with overwrite, a destination that is the source or contains
// it was deleted first, taking the source along; a destination inside the
// source grew while it was copied.
TEST_F(DirectoryTest, CopyRefusesNestedTreesBeforeChangingAnything)
{
    WriteText("d/sub/f", "1");
    const std::set<std::string> before = Tree(folder / "d");
    const struct
    {
        const char* source;
        const char* destination;
    } cases[] = {{"d", "d"}, {"d/sub", "d"}, {"d", "d/sub"}, {"d", "d/new"}, {"d/", "d/./"}};
    for (const auto& c : cases)
    {
        try
        {
            Directory::Copy(At(c.source), At(c.destination), true);
            ADD_FAILURE() << c.source << " -> " << c.destination << ": no exception";
        }
        catch (const InvalidPathException& e)
        {
            EXPECT_EQ(String::Format("Source path '{0}' or destination path '{1}' is invalid.", At(c.source),
                          At(c.destination)),
                e.GetMessage());
        }
        EXPECT_EQ(before, Tree(folder / "d")) << c.source << " -> " << c.destination;
    }
}

TEST_F(DirectoryTest, ClearEmptiesButKeepsSpecialFiles)
{
    WriteText("d/f", "1");
    WriteText("d/.hidden", "2");
    WriteText("d/sub/g", "3");
    MakeSpecialFiles(folder / "d");
    Directory::Clear(At("d"));
    EXPECT_EQ((std::vector<std::string>{"dangling", "fifo", "socket"}), ListNames(folder / "d"));
    EXPECT_NO_THROW(Directory::Clear(At("d"), false));
    EXPECT_THROW(Directory::Clear(At("missing")), NotExistException);
}

} // namespace

} // namespace Kiv::System::Commons::Io::Tests
