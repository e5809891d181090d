#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/IFileService.hpp"
#include "Kiv/System/Ve/Internal/FileServiceBase.hpp"
#include "Kiv/System/Ve/Internal/Linux/FileService.hpp"
#include "Kiv/System/Ve/Tests/TemporaryFolder.hpp"
#include "Kiv/System/Ve/Tests/VeTestEnvironment.hpp"

namespace Kiv::System::Ve::Tests
{
namespace
{

using Mode = IFileService::FileMode;
using Access = IFileService::FileAccess;
using Origin = IFileService::SeekOrigin;
using Internal::FileServiceBase;
using ErrorCode = FileServiceBase::FileErrorCode;

// The type code and message of the layer's exception that an action raised;
// {0, ""} when it raised none.
using Outcome = std::pair<std::int32_t, std::string>;

Outcome OutcomeOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const Exceptions::VeException& e)
    {
        return {e.GetTypeCodeInternal(), e.GetMessage().GetStdString()};
    }
    return {0, ""};
}

std::string ErrorText(int error)
{
    return std::strerror(error);
}

const std::uint8_t* Bytes(const char* text)
{
    return reinterpret_cast<const std::uint8_t*>(text);
}

class FileServiceTest : public VeTest
{
protected:
    std::unique_ptr<IFileService> Open(const std::string& path, Mode mode, Access access, bool syncOnClose = false)
    {
        return std::unique_ptr<IFileService>(GetServiceFactory().CreateFile(path, mode, access, syncOnClose));
    }

    std::uint32_t LiveObjects()
    {
        return GetServiceFactory().GetStatistics().GetNumOfObjectsCreated();
    }

    TemporaryFolder folder;
};

TEST_F(FileServiceTest, IsRegisteredUnderTheBaseName)
{
    auto file = Open(folder / "a", Mode::Create, Access::Write);
    EXPECT_EQ("FileServiceBase", file->GetObjectName().GetStdString());
    EXPECT_EQ(ServiceType::File, file->GetServiceType());
    EXPECT_EQ(1u, LiveObjects());
}

TEST_F(FileServiceTest, RefusedOpensRaiseTheMappedExceptionAndLeaveNoObject)
{
    enum class Entry { Missing, File, Folder, DanglingLink };
    struct Case
    {
        const char* name;
        Mode mode;
        Access access;
        Entry entry;
        std::int32_t typeCode;
        std::string message; // "<path>" stands for the path
    };
    const std::string needsWrite = " needs FileAccess::Write or FileAccess:ReadWrite.";
    const std::vector<Case> cases = {
        {"CreateNew read", Mode::CreateNew, Access::Read, Entry::Missing, 256,
         "Open: FileMode::CreateNew" + needsWrite},
        {"Create read", Mode::Create, Access::Read, Entry::Missing, 256, "Open: FileMode::Create" + needsWrite},
        {"Truncate read", Mode::Truncate, Access::Read, Entry::File, 256, "Open: FileMode::Truncate" + needsWrite},
        {"Append read", Mode::Append, Access::Read, Entry::Missing, 256, "Open: FileMode::Append" + needsWrite},
        {"CreateNew existing", Mode::CreateNew, Access::Write, Entry::File, 258, "Path '<path>' already exists."},
        {"Open missing", Mode::Open, Access::Read, Entry::Missing, 257, "Path '<path>' does not exist."},
        {"Open missing rw", Mode::Open, Access::ReadWrite, Entry::Missing, 257, "Path '<path>' does not exist."},
        {"Truncate missing", Mode::Truncate, Access::Write, Entry::Missing, 257, "Path '<path>' does not exist."},
        {"access 0", Mode::Open, static_cast<Access>(0), Entry::File, 256, "Open: Invalid access mode."},
        {"access 4", Mode::Create, static_cast<Access>(4), Entry::Missing, 256, "Open: Invalid access mode."},
        {"mode None", Mode::None, Access::Write, Entry::Missing, 256, "Open: Could not open file '<path>' (errno=22)."},
        {"mode 7", static_cast<Mode>(7), Access::Write, Entry::File, 256,
         "Open: Could not open file '<path>' (errno=22)."},
        {"folder for writing", Mode::Open, Access::Write, Entry::Folder, 256,
         "Open: Could not open file '<path>' (errno=21)."},
        // Pins that CreateNew creates exclusively: an entry that the existence
        // check does not see (here a link to nowhere; in general one made by
        // another process after the check) is refused, not followed and filled.
        {"CreateNew dangling link", Mode::CreateNew, Access::Write, Entry::DanglingLink, 258,
         "Path '<path>' already exists."},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder / ("entry" + std::to_string(index++));
        const std::string target = path + ".target";
        switch (c.entry)
        {
        case Entry::Missing:
            break;
        case Entry::File:
            TemporaryFolder::WriteFile(path, "content");
            break;
        case Entry::Folder:
            std::filesystem::create_directory(path);
            break;
        case Entry::DanglingLink:
            std::filesystem::create_symlink(target, path);
            break;
        }
        std::string message = c.message;
        if (const auto at = message.find("<path>"); at != std::string::npos)
        {
            message.replace(at, 6, path);
        }
        EXPECT_EQ(Outcome(c.typeCode, message), OutcomeOf([&] { Open(path, c.mode, c.access); }));
        EXPECT_EQ(0u, LiveObjects());
        EXPECT_EQ(c.entry != Entry::Missing, std::filesystem::exists(std::filesystem::symlink_status(path)));
        EXPECT_FALSE(std::filesystem::exists(target));
        if (c.entry == Entry::File)
        {
            EXPECT_EQ("content", TemporaryFolder::ReadFile(path));
        }
    }
}

TEST_F(FileServiceTest, OpenWithoutPermissionRaisesAccessDeniedWithThePath)
{
    if (geteuid() == 0)
    {
        GTEST_SKIP() << "permissions do not bind the superuser";
    }
    const std::string path = folder / "locked";
    TemporaryFolder::WriteFile(path, "x");
    ASSERT_EQ(0, chmod(path.c_str(), 0));
    EXPECT_EQ(Outcome(260, path), OutcomeOf([&] { Open(path, Mode::Open, Access::Read); }));
}

TEST_F(FileServiceTest, ModesPlaceAWriteAsTheirRulesSay)
{
    struct Case
    {
        const char* name;
        Mode mode;
        Access access;
        bool exists;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"Create empties", Mode::Create, Access::ReadWrite, true, "XY"},
        {"CreateNew creates", Mode::CreateNew, Access::Write, false, "XY"},
        {"Open overwrites in place", Mode::Open, Access::ReadWrite, true, "XYcdef"},
        {"Open for writing", Mode::Open, Access::Write, true, "XYcdef"},
        {"OpenOrCreate creates", Mode::OpenOrCreate, Access::Write, false, "XY"},
        {"OpenOrCreate keeps", Mode::OpenOrCreate, Access::ReadWrite, true, "XYcdef"},
        {"Truncate empties", Mode::Truncate, Access::Write, true, "XY"},
        {"Append appends", Mode::Append, Access::Write, true, "abcdefXY"},
        {"Append creates", Mode::Append, Access::ReadWrite, false, "XY"},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder / ("file" + std::to_string(index++));
        if (c.exists)
        {
            TemporaryFolder::WriteFile(path, "abcdef");
        }
        auto file = Open(path, c.mode, c.access);
        EXPECT_EQ(2u, file->Write(Bytes("XY"), 2, 2));
        file->Close();
        EXPECT_EQ(c.expected, TemporaryFolder::ReadFile(path));
    }
}

TEST_F(FileServiceTest, TransfersReportShortCountsWithoutRaising)
{
    const std::string path = folder / "data";
    TemporaryFolder::WriteFile(path, "0123456789");
    auto file = Open(path, Mode::Open, Access::Read);
    std::uint8_t buffer[16] = {};
    EXPECT_EQ(4u, file->Read(buffer, 0, 4));
    EXPECT_EQ("0123", std::string(reinterpret_cast<char*>(buffer), 4));
    EXPECT_EQ(6u, file->Read(buffer, 0, 16));
    EXPECT_EQ(0u, file->Read(buffer, 0, 16));
    // A read-only stream takes no bytes.
    EXPECT_EQ(0u, file->Write(Bytes("XY"), 2, 2));
    EXPECT_EQ(0u, file->Read(nullptr, 0, 0));
    EXPECT_EQ(Outcome(256, "Read: buffer == nullptr"), OutcomeOf([&] { file->Read(nullptr, 0, 4); }));
    EXPECT_EQ(Outcome(256, "Write: buffer == nullptr"), OutcomeOf([&] { file->Write(nullptr, 0, 4); }));
}

TEST_F(FileServiceTest, SeekMovesRelativeToItsOrigin)
{
    const std::string path = folder / "data";
    TemporaryFolder::WriteFile(path, "0123456789");
    auto file = Open(path, Mode::Open, Access::Read);
    struct Step
    {
        std::uint32_t offset;
        Origin origin;
        std::uint32_t position;
    };
    const std::vector<Step> steps = {
        {4, Origin::Begin, 4},
        {3, Origin::Current, 7},
        {0, Origin::End, 10},
        {0, Origin::Begin, 0},
        {0, static_cast<Origin>(99), 10},
        {12, Origin::Begin, 12},
        {2147483647u, Origin::Begin, 2147483647u},
    };
    for (const Step& step : steps)
    {
        EXPECT_EQ(step.position, file->Seek(step.offset, step.origin));
    }
    file->Seek(5, Origin::Begin);
    for (const std::uint32_t offset : {2147483648u, 4294967295u})
    {
        EXPECT_EQ(Outcome(256, "Seek: Offset " + std::to_string(offset) + " is out of range."),
                  OutcomeOf([&] { file->Seek(offset, Origin::Begin); }));
    }
    std::uint8_t byte = 0;
    EXPECT_EQ(1u, file->Read(&byte, 1, 1));
    EXPECT_EQ('5', byte);
}

// Pins that a position beyond 32 bits is refused instead of being cut to a
// wrong, small one.
TEST_F(FileServiceTest, TellRefusesPositionsBeyond32Bits)
{
    const std::string path = folder / "sparse";
    TemporaryFolder::WriteFile(path, "");
    ASSERT_EQ(0, truncate(path.c_str(), 5LL * 1024 * 1024 * 1024));
    auto file = Open(path, Mode::Open, Access::Read);
    EXPECT_EQ(Outcome(256, "Could not retrieve current position. Error: " + ErrorText(EOVERFLOW) + " (" +
                               std::to_string(EOVERFLOW) + ")."),
              OutcomeOf([&] { file->Seek(0, Origin::End); }));
}

TEST_F(FileServiceTest, AClosedFileRefusesEveryOperation)
{
    auto file = Open(folder / "a", Mode::Create, Access::ReadWrite);
    auto& linuxFile = dynamic_cast<Internal::Linux::FileService&>(*file);
    file->Close();
    std::uint8_t buffer[4] = {};
    const std::vector<std::pair<std::string, std::function<void()>>> operations = {
        {"Read: this->pFile == nullptr", [&] { file->Read(buffer, 4, 4); }},
        {"Write: this->pFile == nullptr", [&] { file->Write(buffer, 4, 4); }},
        {"Flush: this->pFile == nullptr", [&] { file->Flush(); }},
        {"Close: this->pFile == nullptr", [&] { file->Close(); }},
        {"Tell: this->pFile == nullptr", [&] { linuxFile.Tell(); }},
        {"Seek", [&] { file->Seek(0, Origin::Begin); }},
    };
    for (const auto& [message, operation] : operations)
    {
        EXPECT_EQ(Outcome(256, message), OutcomeOf(operation));
    }
}

TEST_F(FileServiceTest, ReadAccessNeverFlushesNorSynchronises)
{
    auto file = Open("/dev/null", Mode::Open, Access::Read, true);
    EXPECT_EQ(Outcome(0, ""), OutcomeOf([&] { file->Flush(); }));
    EXPECT_EQ(Outcome(0, ""), OutcomeOf([&] { file->Close(); }));
}

// Pins that devices, which have no storage to flush (fsync answers EINVAL),
// can be written with synchronisation on: the data was handed over, nothing failed.
TEST_F(FileServiceTest, SynchronisingADeviceIsNoFailure)
{
    auto file = Open("/dev/null", Mode::Open, Access::Write, true);
    EXPECT_EQ(4u, file->Write(Bytes("data"), 4, 4));
    EXPECT_EQ(Outcome(0, ""), OutcomeOf([&] { file->Close(); }));
    EXPECT_EQ(Outcome(256, "Close: this->pFile == nullptr"), OutcomeOf([&] { file->Close(); }));

    EXPECT_EQ(Outcome(0, ""), OutcomeOf([&] { Open("/dev/null", Mode::Truncate, Access::Write, true); }));
    EXPECT_EQ(Outcome(0, ""), OutcomeOf([&] { Open("/dev/null", Mode::Truncate, Access::Write, false); }));
}

// Pins that bytes which never reach the file are reported: the failing flush
// and the failing close (which writes what is still buffered) raise.
TEST_F(FileServiceTest, WriteFailuresOnFlushAndCloseAreReported)
{
    const std::string noSpace = ErrorText(ENOSPC);
    auto flushed = Open("/dev/full", Mode::Open, Access::Write);
    EXPECT_EQ(4u, flushed->Write(Bytes("data"), 4, 4));
    EXPECT_EQ(Outcome(256, "Flush: Could not write buffered data. Error " + noSpace + "."),
              OutcomeOf([&] { flushed->Flush(); }));

    auto closed = Open("/dev/full", Mode::Open, Access::Write);
    EXPECT_EQ(4u, closed->Write(Bytes("data"), 4, 4));
    EXPECT_EQ(Outcome(256, "Close: Could not close file. Error " + noSpace + "."), OutcomeOf([&] { closed->Close(); }));
    EXPECT_EQ(Outcome(256, "Close: this->pFile == nullptr"), OutcomeOf([&] { closed->Close(); }));

    auto synchronised = Open("/dev/full", Mode::Open, Access::Write, true);
    EXPECT_EQ(4u, synchronised->Write(Bytes("data"), 4, 4));
    EXPECT_EQ(Outcome(256, "Flush: Could not write buffered data. Error " + noSpace + "."),
              OutcomeOf([&] { synchronised->Close(); }));
    EXPECT_EQ(Outcome(256, "Close: this->pFile == nullptr"), OutcomeOf([&] { synchronised->Close(); }));
}

TEST_F(FileServiceTest, DestructionReportsAFailingCloseInsteadOfRaising)
{
    auto file = Open("/dev/full", Mode::Open, Access::Write);
    // Capturing flushes every stream: write only afterwards.
    testing::internal::CaptureStderr();
    file->Write(Bytes("data"), 4, 4);
    file.reset();
    EXPECT_EQ("WARN: FileServiceBase: Close: Could not close file. Error " + ErrorText(ENOSPC) + ".\n",
              testing::internal::GetCapturedStderr());
}

TEST_F(FileServiceTest, ExistsAndDeleteSeeEveryKindOfEntry)
{
    const std::string file = folder / "file";
    const std::string emptyFolder = folder / "empty";
    const std::string fullFolder = folder / "full";
    TemporaryFolder::WriteFile(file, "x");
    std::filesystem::create_directory(emptyFolder);
    std::filesystem::create_directory(fullFolder);
    TemporaryFolder::WriteFile(fullFolder + "/inside", "x");

    struct Case
    {
        std::string path;
        bool exists;
        bool deleted;
    };
    const std::vector<Case> cases = {
        {file, true, true},
        {emptyFolder, true, true},
        {fullFolder, true, false},
        {folder / "missing", false, false},
        {"/dev/null", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.exists, FileServiceBase::Exists(c.path));
        if (c.path != "/dev/null")
        {
            EXPECT_EQ(c.deleted, FileServiceBase::Delete(c.path));
            EXPECT_EQ(c.exists && !c.deleted, FileServiceBase::Exists(c.path));
        }
    }
}

TEST_F(FileServiceTest, SyncFlushesFilesAndFoldersAndNamesAMissingPath)
{
    const std::string file = folder / "file";
    TemporaryFolder::WriteFile(file, "x");
    EXPECT_EQ(Outcome(0, ""), OutcomeOf([&] { FileServiceBase::Sync(file); }));
    EXPECT_EQ(Outcome(0, ""), OutcomeOf([&] { FileServiceBase::Sync(folder.GetPath().string()); }));
    const std::string missing = folder / "missing";
    EXPECT_EQ(Outcome(256, "Sync: Could not determine filedescriptor to file '" + missing + "'. Error " +
                               ErrorText(ENOENT) + "."),
              OutcomeOf([&] { FileServiceBase::Sync(missing); }));
}

TEST_F(FileServiceTest, MapSystemErrorCodeClassifiesErrorNumbers)
{
    const std::vector<std::pair<std::uint32_t, ErrorCode>> cases = {
        {0, ErrorCode::None},
        {ENOENT, ErrorCode::NotExist},
        {EACCES, ErrorCode::AccessDenied},
        {EEXIST, ErrorCode::AlreadyExists},
        {ENOSPC, ErrorCode::OutOfSpace},
        {EPERM, ErrorCode::OtherError},
        {EINVAL, ErrorCode::OtherError},
        {27, ErrorCode::OtherError},
        {29, ErrorCode::OtherError},
        {4294967295u, ErrorCode::OtherError},
    };
    for (const auto& [number, code] : cases)
    {
        EXPECT_EQ(static_cast<std::uint32_t>(code),
                  static_cast<std::uint32_t>(FileServiceBase::MapSystemErrorCode(number)))
            << "error number " << number;
    }
}

} // namespace
} // namespace Kiv::System::Ve::Tests
