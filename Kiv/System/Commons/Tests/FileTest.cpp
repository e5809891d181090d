#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Io/AccessDeniedException.hpp"
#include "Kiv/System/Commons/Io/AlreadyExistsException.hpp"
#include "Kiv/System/Commons/Io/File.hpp"
#include "Kiv/System/Commons/Io/FileAccess.hpp"
#include "Kiv/System/Commons/Io/FileMode.hpp"
#include "Kiv/System/Commons/Io/InvalidPathException.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/Io/MapBoostErrorCodeToException.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/Io/OutOfSpaceException.hpp"
#include "Kiv/System/Commons/Io/SeekOrigin.hpp"
#include "Kiv/System/Commons/Tests/IoTestEnvironment.hpp"
#include "Kiv/System/Ve/Exceptions/VeException.hpp"

#include <boost/system/error_code.hpp>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace Kiv::System::Commons::Io::Tests
{

namespace
{

namespace fs = std::filesystem;

// The dynamic type and message of what action throws.
std::pair<std::string, std::string> Catch(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Kiv::Exception& e)
    {
        return {typeid(e).name(), e.GetMessage().CStr()};
    }
    return {"nothing", ""};
}

template <class E>
std::pair<std::string, std::string> Expected(const std::string& message)
{
    return {typeid(E).name(), message};
}

class FileTest : public IoTest
{
};

TEST(MapBoostErrorCodeTest, MapsByCategoryAndErrno)
{
    using boost::system::error_code;
    const auto& system = boost::system::system_category();
    const auto& generic = boost::system::generic_category();
    const struct
    {
        error_code code;
        std::pair<std::string, std::string> one;
        std::pair<std::string, std::string> two;
    } cases[] = {
        {error_code(ENOENT, system), Expected<NotExistException>("'p' does not exist."),
            Expected<NotExistException>("Source 's' or destination 'd' does not exist.")},
        {error_code(EEXIST, system), Expected<AlreadyExistsException>("Path 'p' already exists."),
            Expected<AlreadyExistsException>("Path 'd' already exists.")},
        {error_code(EACCES, system), Expected<AccessDeniedException>("Access denied to 'p'."),
            Expected<AccessDeniedException>("Access denied to source 's' or destination 'd'.")},
        {error_code(ENOSPC, system), Expected<OutOfSpaceException>("Space at 'p' exceeds"),
            Expected<OutOfSpaceException>("Space at 'd' exceeds")},
        {error_code(EPERM, system), Expected<IoException>("Boost error 1 (path 'p')"),
            Expected<IoException>("Boost error 1 (source path 's', destination path 'd')")},
        {error_code(EXDEV, system), Expected<IoException>("Boost error 18 (path 'p')"),
            Expected<IoException>("Boost error 18 (source path 's', destination path 'd')")},
        // Another category is never classified, whatever the value.
        {error_code(ENOENT, generic), Expected<IoException>("Boost error 2 (path 'p')"),
            Expected<IoException>("Boost error 2 (source path 's', destination path 'd')")},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.one, Catch([&] { MapBoostErrorCodeToException("p", c.code); })) << c.code.value();
        EXPECT_EQ(c.two, Catch([&] { MapBoostErrorCodeToException("s", "d", c.code); })) << c.code.value();
    }
    EXPECT_NO_THROW(MapBoostErrorCodeToException("p", error_code()));
    EXPECT_NO_THROW(MapBoostErrorCodeToException("s", "d", error_code(0, generic)));
}

TEST(IoEnumTest, StreamOperatorsUseTheNameTables)
{
    std::ostringstream out;
    out << FileMode::OpenOrCreate << ' ' << FileAccess::ReadWrite << ' ' << SeekOrigin::End;
    EXPECT_EQ("OpenOrCreate ReadWrite End", out.str());

    std::ostringstream unknown;
    unknown << static_cast<FileMode>(9);
    EXPECT_EQ("9", unknown.str());
    EXPECT_TRUE(unknown.fail());

    FileAccess access = FileAccess::None;
    std::istringstream("Write") >> access;
    EXPECT_EQ(FileAccess::Write, access);
    std::istringstream lower("write");
    lower >> access;
    EXPECT_TRUE(lower.fail());
    EXPECT_EQ(FileAccess::Write, access);

    SeekOrigin origin = SeekOrigin::None;
    std::istringstream("Current") >> origin;
    EXPECT_EQ(SeekOrigin::Current, origin);
    FileMode mode = FileMode::None;
    std::istringstream("Truncate") >> mode;
    EXPECT_EQ(FileMode::Truncate, mode);
}

TEST_F(FileTest, ExistsIsTrueExactlyForRegularFiles)
{
    WriteText("file", "x");
    fs::create_directory(folder / "dir");
    fs::create_symlink(folder / "file", folder / "link");
    fs::create_symlink(folder / "gone", folder / "dangling");
    const struct
    {
        const char* name;
        bool exists;
    } cases[] = {
        {"file", true}, {"link", true}, {"dir", false}, {"dangling", false}, {"missing", false},
        {"missing/file", false}, {"file/below", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.exists, File::Exists(At(c.name))) << c.name;
    }
    EXPECT_FALSE(File::Exists(""));
    EXPECT_FALSE(File::Exists("/dev/null"));
}

// Regression: a query that failed for another reason than a missing path
// escaped as the file-system library's own exception.
TEST_F(FileTest, ExistsReportsOtherFailuresAsIoExceptions)
{
    const std::string tooLong(5000, 'a');
    EXPECT_EQ(Expected<IoException>("Boost error 36 (path '" + tooLong + "')"),
        Catch([&] { File::Exists(tooLong); }));
}

TEST_F(FileTest, ReadAllAndWriteAllRoundTrip)
{
    std::vector<std::uint8_t> content(600);
    for (std::size_t i = 0; i < content.size(); ++i)
    {
        content[i] = static_cast<std::uint8_t>(i % 251);
    }
    File::WriteAll(At("f"), content);
    EXPECT_EQ(content, File::ReadAll(At("f")));

    File::WriteAll(At("f"), {}, false);
    EXPECT_TRUE(File::ReadAll(At("f")).empty());
    EXPECT_EQ(0u, fs::file_size(folder / "f"));

    EXPECT_THROW(File::ReadAll(At("missing")), NotExistException);
}

// Regression: WriteAll reported success when the last buffered bytes could
// not be written (a full disk), and flushed to storage before writing them.
TEST_F(FileTest, WriteAllReportsAFullDevice)
{
    for (const bool sync : {true, false})
    {
        EXPECT_THROW(File::WriteAll("/dev/full", Bytes("state"), sync), Kiv::Exception) << "sync " << sync;
    }
    EXPECT_THROW(File::WriteAll("/dev/full", std::vector<std::uint8_t>(1 << 16, 1), false), OutOfSpaceException);
}

// Pins that an atomic write to a device writes the device instead of renaming
// a temporary file over its node (as root, that would delete /dev/null).
TEST_F(FileTest, WriteAllAtomicWritesDevicesInPlace)
{
    File::WriteAllAtomic("/dev/null", Bytes("data"));
    EXPECT_THROW(File::WriteAllAtomic("/dev/full", Bytes("data")), Kiv::Exception);
    for (const char* device : {"/dev/null", "/dev/full"})
    {
        struct stat status{};
        ASSERT_EQ(0, ::stat(device, &status));
        EXPECT_TRUE(S_ISCHR(status.st_mode)) << device;
    }
}

TEST_F(FileTest, WriteAllAtomicReplacesWholeAndKeepsPermissions)
{
    WriteText("state", "old content");
    fs::permissions(folder / "state", fs::perms::owner_read | fs::perms::owner_write);
    File::WriteAllAtomic(At("state"), Bytes("new"));
    EXPECT_EQ("new", ReadText("state"));
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write, fs::status(folder / "state").permissions());
    EXPECT_EQ(std::vector<std::string>{"state"}, ListNames(folder));

    File::WriteAllAtomic(At("fresh"), Bytes("1"), false);
    EXPECT_EQ("1", ReadText("fresh"));

    // Written through a link, which stays a link.
    fs::create_symlink(folder / "state", folder / "link");
    File::WriteAllAtomic(At("link"), Bytes("via link"));
    EXPECT_TRUE(fs::is_symlink(folder / "link"));
    EXPECT_EQ("via link", ReadText("state"));
}

// Regression: resolving the link at the path needed the working directory,
// so a process whose working directory was removed replaced the link instead.
TEST_F(FileTest, WriteAllAtomicWritesThroughALinkWithoutAWorkingDirectory)
{
    WriteText("state", "old");
    fs::create_symlink(folder / "state", folder / "link");
    fs::create_directory(folder / "gone");
    const fs::path before = fs::current_path();
    fs::current_path(folder / "gone");
    fs::remove(folder / "gone");
    File::WriteAllAtomic(At("link"), Bytes("new"));
    fs::current_path(before);
    EXPECT_TRUE(fs::is_symlink(folder / "link"));
    EXPECT_EQ("new", ReadText("state"));
}

TEST_F(FileTest, WriteAllAtomicLeavesTheOldObjectAndNoTemporaryOnFailure)
{
    fs::create_directories(folder / "dir" / "inner");
    EXPECT_THROW(File::WriteAllAtomic(At("dir"), Bytes("x")), IoException);
    EXPECT_TRUE(fs::is_directory(folder / "dir" / "inner"));
    EXPECT_EQ(std::vector<std::string>{"dir"}, ListNames(folder));
    EXPECT_THROW(File::WriteAllAtomic(At("missing/f"), Bytes("x")), NotExistException);
}

TEST_F(FileTest, DeleteRemovesOnlyRegularFiles)
{
    WriteText("file", "x");
    fs::create_directory(folder / "dir");
    fs::create_symlink(folder / "gone", folder / "dangling");
    File::Delete(At("file"));
    EXPECT_FALSE(fs::exists(folder / "file"));
    for (const char* name : {"file", "dir", "dangling"})
    {
        EXPECT_EQ(Expected<NotExistException>("'" + std::string(At(name).CStr()) + "' does not exist."),
            Catch([&] { File::Delete(At(name)); }))
            << name;
    }
    EXPECT_TRUE(fs::is_directory(folder / "dir"));
    EXPECT_TRUE(fs::is_symlink(folder / "dangling"));
}

TEST_F(FileTest, CopyCreatesParentsAndRefusesAnExistingDestination)
{
    WriteText("src", "content");
    File::Copy(At("src"), At("x/y/z/f"), true, false);
    EXPECT_EQ("content", ReadText("x/y/z/f"));
    EXPECT_EQ(Expected<AlreadyExistsException>("Path '" + std::string(At("x/y/z/f").CStr()) + "' already exists."),
        Catch([&] { File::Copy(At("src"), At("x/y/z/f"), false, false); }));
    EXPECT_EQ(Expected<NotExistException>("'" + std::string(At("none").CStr()) + "' does not exist."),
        Catch([&] { File::Copy(At("none"), At("g"), false, true); }));
    EXPECT_THROW(File::Copy(At("src"), At("missing/f"), false, true), NotExistException);

    WriteText("src", "changed");
    File::Copy(At("src"), At("x/y/z/f"), false, true, false);
    EXPECT_EQ("changed", ReadText("x/y/z/f"));
    EXPECT_EQ((std::vector<std::string>{"f"}), ListNames(folder / "x/y/z"));
}

// Regression: copying with overwrite onto the same file (the same path or a
// second name of it) emptied the source.
TEST_F(FileTest, CopyOntoItselfKeepsTheContent)
{
    WriteText("src", "precious");
    fs::create_hard_link(folder / "src", folder / "alias");
    File::Copy(At("src"), At("src"), false, true);
    EXPECT_EQ("precious", ReadText("src"));
    File::Copy(At("src"), At("alias"), false, true);
    EXPECT_EQ("precious", ReadText("src"));
    EXPECT_EQ("precious", ReadText("alias"));
    EXPECT_EQ((std::vector<std::string>{"alias", "src"}), ListNames(folder));
}

TEST_F(FileTest, MoveRenamesAndReplaces)
{
    WriteText("a", "A");
    WriteText("b", "B");
    EXPECT_EQ(Expected<AlreadyExistsException>("Path '" + std::string(At("b").CStr()) + "' already exists."),
        Catch([&] { File::Move(At("a"), At("b"), false, false); }));
    EXPECT_EQ("A", ReadText("a"));

    File::Move(At("a"), At("b"), false, true);
    EXPECT_FALSE(fs::exists(folder / "a"));
    EXPECT_EQ("A", ReadText("b"));
    EXPECT_EQ(std::vector<std::string>{"b"}, ListNames(folder));

    File::Move(At("b"), At("p/q/c"), true, false, false);
    EXPECT_EQ("A", ReadText("p/q/c"));

    fs::create_directory(folder / "dir");
    EXPECT_EQ(Expected<IoException>("Boost error 21 (source path '" + std::string(At("p/q/c").CStr()) +
                  "', destination path '" + std::string(At("dir").CStr()) + "')"),
        Catch([&] { File::Move(At("p/q/c"), At("dir"), false, true); }));
}

TEST_F(FileTest, AFailedFlushIsReportedAfterTheChange)
{
    WriteText("locked/f", "x");
    fs::permissions(folder / "locked", fs::perms::owner_write | fs::perms::owner_exec);
    {
        PermissionBitsApply restricted;
        EXPECT_THROW(File::Delete(At("locked/f")), Ve::Exceptions::VeException);
    }
    EXPECT_FALSE(fs::exists(folder / "locked/f"));
    WriteText("g", "x");
    fs::rename(folder / "g", folder / "locked/g");
    {
        PermissionBitsApply restricted;
        EXPECT_NO_THROW(File::Delete(At("locked/g"), false));
    }
}

// Regression: Move with overwrite deleted the destination before renaming,
// so a rename that failed (across file systems) lost the destination.
TEST_F(FileTest, AFailedMoveKeepsTheDestination)
{
    const fs::path other = MakeTemporaryFolder("/dev/shm");
    if (other.empty() || fs::status(other).type() != fs::file_type::directory)
    {
        GTEST_SKIP() << "no second file system";
    }
    struct stat first{};
    struct stat second{};
    ::stat(folder.c_str(), &first);
    ::stat(other.c_str(), &second);
    if (first.st_dev == second.st_dev)
    {
        RemoveFolder(other);
        GTEST_SKIP() << "/dev/shm is on the same file system";
    }
    WritePath(other / "source", "new");
    WriteText("destination", "kept");
    const auto thrown = Catch([&] { File::Move(String((other / "source").string()), At("destination"), false, true); });
    RemoveFolder(other);
    EXPECT_EQ(typeid(IoException).name(), thrown.first);
    EXPECT_NE(std::string::npos, thrown.second.find("Boost error 18")) << thrown.second;
    EXPECT_EQ("kept", ReadText("destination"));
}

} // namespace

} // namespace Kiv::System::Commons::Io::Tests
