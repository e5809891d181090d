#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Io/Compression/ZipArchive.hpp"
#include "Kiv/System/Commons/Io/Compression/ZipArchiveEntry.hpp"
#include "Kiv/System/Commons/Io/Compression/ZipArchiveImpl.hpp"
#include "Kiv/System/Commons/Io/Compression/ZipFile.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Commons/Tests/IoTestEnvironment.hpp"
#include "Kiv/System/Commons/Tests/ZipTestArchive.hpp"

#include <gtest/gtest.h>

#include <boost/crc.hpp>

#include <zip.h>
#include <zlib.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Io::Compression::Tests
{

namespace
{

namespace fs = std::filesystem;

using ::Kiv::System::Commons::Tests::Failure;

constexpr std::int32_t invalidOperation = 4107;
constexpr std::int32_t ioException = 0x3000;
constexpr std::int32_t invalidPath = 0x3004;
constexpr std::int32_t notExist = 0x3005;

// Every path below the folder, relative to it.
std::set<std::string> Listing(const fs::path& folder)
{
    std::set<std::string> paths;
    for (const auto& item : fs::recursive_directory_iterator(folder))
    {
        paths.insert(fs::relative(item.path(), folder).string());
    }
    return paths;
}

class ZipArchiveTest : public Io::Tests::IoTest
{
protected:
    String Save(const ZipTestArchive& archive, const std::string& name = "test.zip") const
    {
        archive.Save((this->folder / name).string());
        return this->At(name);
    }
};

} // namespace

TEST_F(ZipArchiveTest, QueriesLookupsAndEnumeration)
{
    const String path = this->Save(
        ZipTestArchive().Add("a.txt", "0123456789").Add("dir/").Add("b/c.txt", "hello").Add("empty.txt"));
    ZipArchive archive(path);
    EXPECT_EQ(4u, archive.GetEntryCount());
    EXPECT_EQ(15u, archive.GetUncompressedSize());

    EXPECT_EQ(std::make_pair(notExist, std::string("'A.TXT' does not exist.")),
        Failure([&] { archive.GetEntry("A.TXT"); }));
    const ZipArchiveEntry upper = archive.GetEntry("A.TXT", CaseSensitivity::CaseInsensitive);
    EXPECT_EQ("a.txt", upper.GetName());
    boost::crc_32_type crc;
    crc.process_bytes("0123456789", 10);
    EXPECT_EQ(crc.checksum(), upper.GetCrc32());
    EXPECT_EQ(10u, upper.GetCompressedLength());
    EXPECT_EQ(10u, upper.GetUncompressedLength());
    EXPECT_FALSE(upper.IsDirectory());
    EXPECT_TRUE(archive.GetEntry("dir/").IsDirectory());
    // A name ending in "/" with data is no directory; an empty file is none either.
    EXPECT_FALSE(archive.GetEntry("empty.txt").IsDirectory());

    ZipArchiveEntry kept;
    EXPECT_FALSE(archive.TryGetEntry("missing", kept));
    EXPECT_EQ(std::make_pair(invalidOperation, std::string("The archive entry belongs to no archive.")),
        Failure([&] { kept.GetName(); }));

    // Entry queries between two steps do not disturb the enumeration.
    std::vector<std::string> names;
    const auto enumerator = archive.GetEntryEnumerator();
    while (enumerator->MoveNext())
    {
        names.push_back(enumerator->GetCurrent().GetName().CStr());
        EXPECT_EQ(5u, archive.GetEntry("b/c.txt").GetUncompressedLength());
    }
    EXPECT_EQ((std::vector<std::string>{"a.txt", "dir/", "b/c.txt", "empty.txt"}), names);
    EXPECT_EQ("empty.txt", enumerator->GetCurrent().GetName());
}

TEST_F(ZipArchiveTest, OpeningFailuresAndErrorTexts)
{
    this->WriteText("not.zip", "this is not an archive");
    for (const String& path : {this->At("missing.zip"), this->At("not.zip")})
    {
        EXPECT_EQ(std::make_pair(notExist, "'" + std::string(path.CStr()) + "' does not exist."),
            Failure([&] { ZipArchive archive(path); }));
    }
    const std::vector<std::pair<int, std::string>> texts = {{0, "Success"}, {-1, "Error"},
        {-100, "End of list of file"}, {-102, "Parameter error"}, {-103, "Bad zip file"}, {-104, "Internal error"},
        {-105, "Checksum error"}, {-101, "Unspecified Error (-101)"}, {-3, "Unspecified Error (-3)"}};
    for (const auto& [code, text] : texts)
    {
        EXPECT_EQ(text, ZipArchive::Impl::GetErrorText(code).GetStdString()) << code;
    }
}

TEST_F(ZipArchiveTest, ExtractionCreatesFoldersAndKeepsExistingFiles)
{
    const String path = this->Save(ZipTestArchive().Add("top/").Add("a/b/c.txt", "abc").Add("x.txt", "new"));
    const fs::path destination = this->folder / "out";
    ZipFile::ExtractToDirectory(path, String(destination.string()));
    EXPECT_EQ((std::set<std::string>{"top", "a", "a/b", "a/b/c.txt", "x.txt"}), Listing(destination));
    EXPECT_EQ("abc", ReadPath(destination / "a/b/c.txt"));

    // A second extraction stops at the first existing file and leaves it as it was.
    fs::remove_all(destination / "a");
    WritePath(destination / "x.txt", "old");
    EXPECT_EQ("Could not extract archive entry into file!",
        Failure([&] { ZipFile::ExtractToDirectory(path, String(destination.string())); }).second);
    EXPECT_EQ("old", ReadPath(destination / "x.txt"));
    EXPECT_EQ("abc", ReadPath(destination / "a/b/c.txt"));
}

TEST_F(ZipArchiveTest, CorruptChecksumFailsWithTheCloseText)
{
    const String path = this->Save(ZipTestArchive().Add("bad.txt", "payload", 0x12345678u));
    ZipArchive archive(path);
    EXPECT_EQ(std::make_pair(invalidOperation,
                  "Could not close current file in archive '" + std::string(path.CStr()) + "': Checksum error"),
        Failure([&] { archive.GetEntry("bad.txt").ExtractToFile(this->At("bad.txt")); }));
    // The archive is usable afterwards.
    EXPECT_EQ("bad.txt", archive.GetEntry("bad.txt").GetName());
}

// Regression: entry names that climb out of the destination or are absolute
// wrote files outside it.
TEST_F(ZipArchiveTest, HostileNamesWriteNothingAnywhere)
{
    for (const std::string name : {"../x", "a/../../x", "/abs", "./../x", "a/b/../../../x", "..", "/"})
    {
        const fs::path work = MakeTemporaryFolder(this->folder);
        const std::string archivePath = (work / "hostile.zip").string();
        ZipTestArchive().Add("first.txt", "1").Add(name, "evil").Save(archivePath);
        const fs::path destination = work / "dest";
        EXPECT_EQ(std::make_pair(invalidPath, "Archive entry '" + name + "' lies outside the destination directory."),
            Failure([&] { ZipFile::ExtractToDirectory(String(archivePath), String(destination.string())); }))
            << name;
        EXPECT_EQ((std::set<std::string>{"hostile.zip"}), Listing(work)) << name;
    }
    EXPECT_FALSE(fs::exists("/abs"));
    EXPECT_EQ("a/b", ZipFile::GetConfinedEntryPath("a/./c/../b/").GetStdString());
}

// Regression: nothing bounded what an archive unpacks to, so a small archive
// could fill the disk.
TEST_F(ZipArchiveTest, ArchivesOverTheLimitsFailBeforeWriting)
{
    const String path = this->Save(ZipTestArchive().Add("a.txt", std::string(60, 'a')).Add("b.txt", "bb"));
    const String destination = this->At("out");
    struct Case
    {
        std::uint64_t maxSize;
        std::uint64_t maxCount;
        std::string message;
    };
    const std::string archive(path.CStr());
    for (const Case& c : std::vector<Case>{{61, 10, "Archive '" + archive + "' unpacks to more than 61 bytes."},
             {1000, 1, "Archive '" + archive + "' has more than 1 entries."}})
    {
        EXPECT_EQ(std::make_pair(ioException, c.message),
            Failure([&] { ZipFile::ExtractToDirectory(path, destination, c.maxSize, c.maxCount); }));
        EXPECT_FALSE(fs::exists(this->folder / "out"));
    }
    ZipFile::ExtractToDirectory(path, destination, 62, 2);
    EXPECT_EQ("bb", this->ReadText("out/b.txt"));
}

// Pins that a symbolic link already inside the destination cannot carry an
// entry outside: extraction resolves beneath the destination and follows no
// link, whether it stands for a folder on the way or for the file itself.
TEST_F(ZipArchiveTest, LinksInsideTheDestinationAreNotFollowed)
{
    for (const std::string name : {"escape/evil.txt", "escape/deeper/evil.txt", "escape", "file-link"})
    {
        SCOPED_TRACE(name);
        const fs::path work = MakeTemporaryFolder(this->folder);
        const fs::path outside = work / "outside";
        fs::create_directories(outside);
        const fs::path destination = work / "dest";
        fs::create_directories(destination);
        fs::create_directory_symlink(outside, destination / "escape");
        fs::create_symlink(outside / "target.txt", destination / "file-link");
        const std::string archivePath = (work / "links.zip").string();
        ZipTestArchive().Add(name, "evil").Save(archivePath);

        EXPECT_THROW(ZipFile::ExtractToDirectory(String(archivePath), String(destination.string())), Kiv::Exception);
        EXPECT_TRUE(fs::is_empty(outside)) << "an entry was written through the link";
    }
}

// Pins the expansion bound: an archive that unpacks to far more than its own
// size (a "zip bomb", here 32 MiB of zeros in a few tens of KiB) is refused
// before anything is written, however much room the disk has.
TEST_F(ZipArchiveTest, AnArchiveThatExpandsBeyondTheRatioIsRefused)
{
    const std::string archivePath = (this->folder / "bomb.zip").string();
    {
        zipFile bomb = zipOpen64(archivePath.c_str(), APPEND_STATUS_CREATE);
        ASSERT_NE(nullptr, bomb);
        ASSERT_EQ(ZIP_OK, zipOpenNewFileInZip64(bomb, "zeros.bin", nullptr, nullptr, 0, nullptr, 0, nullptr,
                                                Z_DEFLATED, Z_BEST_COMPRESSION, 1));
        const std::vector<char> zeros(1 << 20, 0);
        for (int i = 0; i < 32; ++i)
        {
            ASSERT_EQ(ZIP_OK, zipWriteInFileInZip(bomb, zeros.data(), static_cast<unsigned>(zeros.size())));
        }
        ASSERT_EQ(ZIP_OK, zipCloseFileInZip(bomb));
        ASSERT_EQ(ZIP_OK, zipClose(bomb, nullptr));
    }
    ASSERT_LT(fs::file_size(archivePath), 1u << 20);

    const String destination = this->At("out");
    const auto failure = Failure([&] { ZipFile::ExtractToDirectory(String(archivePath), destination); });
    EXPECT_EQ(ioException, failure.first);
    EXPECT_EQ("Archive '" + archivePath + "' unpacks to more than " +
                  std::to_string(ZipFile::defaultMaxCompressionRatio) + " times its size.",
              failure.second);
    EXPECT_FALSE(fs::exists(this->folder / "out"));

    // With a ratio bound that allows it, the same archive unpacks.
    ZipFile::ExtractToDirectory(String(archivePath), destination, ZipFile::defaultMaxUncompressedSize,
                                ZipFile::defaultMaxEntryCount, 100000);
    EXPECT_EQ(32u << 20, fs::file_size(this->folder / "out" / "zeros.bin"));
}

// Regression: names longer than the name block were cut to 256 bytes and
// could name another file than the archive meant.
TEST_F(ZipArchiveTest, OverlongNamesFailInsteadOfBeingCut)
{
    const std::string longest(255, 'n');
    const std::string tooLong = std::string(256, 'n') + ".sh";
    const String path = this->Save(ZipTestArchive().Add(longest, "ok").Add(tooLong, "evil"));
    ZipArchive archive(path);
    const auto enumerator = archive.GetEntryEnumerator();
    ASSERT_TRUE(enumerator->MoveNext());
    EXPECT_EQ(longest, enumerator->GetCurrent().GetName().GetStdString());
    ASSERT_TRUE(enumerator->MoveNext());
    EXPECT_EQ(std::make_pair(invalidOperation, "Could not get name of current file in zip archive '" +
                                                   std::string(path.CStr()) + "': Name of 259 bytes exceeds 255 bytes"),
        Failure([&] { enumerator->GetCurrent().GetName(); }));
    EXPECT_EQ(invalidOperation, Failure([&] { enumerator->GetCurrent().IsDirectory(); }).first);
    EXPECT_EQ(invalidOperation, Failure([&] { ZipFile::ExtractToDirectory(path, this->At("out")); }).first);
    EXPECT_FALSE(fs::exists(this->folder / "out"));
}

} // namespace Kiv::System::Commons::Io::Compression::Tests
