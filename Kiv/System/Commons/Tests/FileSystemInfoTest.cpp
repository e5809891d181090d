#include "Kiv/DateTime.hpp"
#include "Kiv/System/Commons/Io/FileSystemInfo.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/Tests/IoTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace Kiv::System::Commons::Io::Tests
{

namespace
{

namespace fs = std::filesystem;

// The CRC-32 of IEEE 802.3 bit by bit, as a reference.
std::uint32_t ReferenceCrc32(const std::string& data)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : data)
    {
        crc ^= static_cast<std::uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit)
        {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

class FileSystemInfoTest : public IoTest
{
};

TEST_F(FileSystemInfoTest, CalculatesTheCrc32OfTheContent)
{
    std::string large(20000, '\0');
    for (std::size_t i = 0; i < large.size(); ++i)
    {
        large[i] = static_cast<char>((i * 31) ^ (i >> 7));
    }
    const struct
    {
        std::string content;
        std::uint32_t crc;
    } cases[] = {
        {"", 0},
        {"123456789", 0xCBF43926u},
        {large, ReferenceCrc32(large)},
    };
    for (const auto& c : cases)
    {
        WriteText("f", c.content);
        EXPECT_EQ(c.crc, FileSystemInfo::CalculateCrc32(At("f"))) << c.content.size() << " bytes";
    }
    EXPECT_THROW(FileSystemInfo::CalculateCrc32(At("missing")), NotExistException);
}

TEST_F(FileSystemInfoTest, TellsFilesFromDirectoriesFollowingLinks)
{
    WriteText("file", "12345");
    fs::create_directory(folder / "dir");
    fs::create_symlink(folder / "file", folder / "filelink");
    fs::create_directory_symlink(folder / "dir", folder / "dirlink");
    fs::create_symlink(folder / "gone", folder / "dangling");
    const struct
    {
        const char* name;
        bool file;
        bool directory;
    } cases[] = {
        {"file", true, false}, {"filelink", true, false}, {"dir", false, true}, {"dirlink", false, true},
        {"dangling", false, false}, {"missing", false, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.file, FileSystemInfo::IsFile(At(c.name))) << c.name;
        EXPECT_EQ(c.directory, FileSystemInfo::IsDirectory(At(c.name))) << c.name;
    }
    EXPECT_EQ(5u, FileSystemInfo::GetSize(At("filelink")));
}

TEST_F(FileSystemInfoTest, QueriesReportEveryFailureAsNotExist)
{
    fs::create_directory(folder / "dir");
    for (const char* name : {"dir", "missing"})
    {
        const String path = At(name);
        const String message = String::Format("'{0}' does not exist.", path);
        try
        {
            FileSystemInfo::GetSize(path);
            ADD_FAILURE() << name;
        }
        catch (const NotExistException& e)
        {
            EXPECT_EQ(message, e.GetMessage()) << name;
        }
    }
    EXPECT_THROW(FileSystemInfo::GetLastWriteTime(At("missing")), NotExistException);
    EXPECT_THROW(FileSystemInfo::SetLastWriteTime(At("missing"), Kiv::DateTime::FromUnixTime(0)), NotExistException);
    EXPECT_THROW(FileSystemInfo::GetSpaceInfo(At("missing")), NotExistException);
    EXPECT_THROW(FileSystemInfo::GetPermissions(At("missing")), NotExistException);
    EXPECT_THROW(FileSystemInfo::SetPermissions(At("missing"), 0644), NotExistException);
    EXPECT_THROW(FileSystemInfo::AddPermissions(At("missing"), 0644), NotExistException);
}

TEST_F(FileSystemInfoTest, ChangesPermissionBits)
{
    WriteText("f", "x");
    const std::string path = (folder / "f").string();
    const struct
    {
        ::mode_t before;
        void (*change)(const String&);
        FileSystemInfo::Permissions after;
    } cases[] = {
        {04755, [](const String&) {}, 0755},
        {0600, [](const String& p) { FileSystemInfo::AddPermissions(p, 0644); }, 0644},
        {0600, [](const String& p) { FileSystemInfo::AddPermissions(p, 07044); }, 0644},
        {0666, [](const String& p) { FileSystemInfo::RemovePermissions(p, 0066); }, 0600},
        {0777, [](const String& p) { FileSystemInfo::RemoveAllPermissions(p); }, 0},
        {0000, [](const String& p) { FileSystemInfo::SetPermissions(p, 0751); }, 0751},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(0, ::chmod(path.c_str(), c.before));
        c.change(path);
        EXPECT_EQ(c.after, FileSystemInfo::GetPermissions(path)) << std::oct << c.before << " -> " << c.after;
    }
    // Added bits keep the set-user-ID bit that was there.
    ASSERT_EQ(0, ::chmod(path.c_str(), 04700));
    FileSystemInfo::AddPermissions(path, 0050);
    struct stat status{};
    ::stat(path.c_str(), &status);
    EXPECT_EQ(04750u, status.st_mode & 07777u);
}

TEST_F(FileSystemInfoTest, LastWriteTimeRoundTripsInWholeSeconds)
{
    WriteText("f", "x");
    const struct timespec before = [&] {
        struct stat status{};
        ::stat((folder / "f").c_str(), &status);
        return status.st_atim;
    }();
    const struct
    {
        std::int64_t microseconds;
        std::int64_t seconds;
    } cases[] = {
        {1700000000123456, 1700000000},
        {0, 0},
        // Beyond 2038 the time is not cut to 32 bits.
        {4102444800000000, 4102444800},
    };
    for (const auto& c : cases)
    {
        FileSystemInfo::SetLastWriteTime(At("f"), Kiv::DateTime::FromUnixTimeMicroseconds(c.microseconds));
        EXPECT_EQ(c.seconds, FileSystemInfo::GetLastWriteTime(At("f")).ToUnixTime());
    }
    struct stat after{};
    ::stat((folder / "f").c_str(), &after);
    EXPECT_EQ(before.tv_sec, after.st_atim.tv_sec);
    EXPECT_EQ(before.tv_nsec, after.st_atim.tv_nsec);
}

TEST_F(FileSystemInfoTest, FixedAnswers)
{
    EXPECT_EQ(15u, FileSystemInfo::GetSupportedTraits());
    EXPECT_EQ(std::list<String>{String("/home/hzt")}, FileSystemInfo::GetRootDirectories());
    const SpaceInfo space = FileSystemInfo::GetSpaceInfo(At(""));
    const fs::space_info reference = fs::space(folder);
    EXPECT_EQ(reference.capacity, space.Capacity);
    EXPECT_GE(space.Capacity, space.Free);
    EXPECT_GE(space.Free, space.Available);
}

} // namespace

} // namespace Kiv::System::Commons::Io::Tests
