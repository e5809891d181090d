// Saving of trace output: time-stamped directories inside the saving
// directory, trimming oldest first, and deleting only inside the saving
// directory.
#include "Kiv/System/Commons/Diagnostics/Internal/TracesCircularBufferSaver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Diagnostics/Internal/TracesDirectoryProc.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"

namespace
{

using Kiv::String;
using Kiv::System::Commons::Diagnostics::Internal::TracesCircularBufferSaver;
using Kiv::System::Commons::Diagnostics::Internal::TracesDirectoryProc;
using Kiv::System::Commons::Diagnostics::Logging::Tests::LoggingTest;
namespace fs = std::filesystem;

constexpr std::uint64_t MiB = 1048576;

class TracesCircularBufferSaverTest : public LoggingTest
{
protected:
    void SetUp() override
    {
        LoggingTest::SetUp();
        this->saving = this->folder / "saved";
        fs::create_directories(this->saving);
    }

    // A directory holding one sparse file of the given size.
    static fs::path MakeOutput(const fs::path& directory, std::uint64_t bytes)
    {
        fs::create_directories(directory);
        std::ofstream(directory / "trace.bin").put('x');
        fs::resize_file(directory / "trace.bin", bytes);
        return directory;
    }

    static std::vector<String> Strings(const std::vector<fs::path>& paths)
    {
        std::vector<String> strings;
        for (const fs::path& path : paths)
        {
            strings.emplace_back(path.string());
        }
        return strings;
    }

    bool Logged(const std::string& message) const
    {
        const std::vector<std::string> messages = this->recorder->GetMessages();
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }

    fs::path saving;
};

TEST(TracesDirectoryProcTest, CompareTimestampsOrdersNewestFirst)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool aIsNewer;
    };
    const Case cases[] = {
        {"20240102-000000", "20240101-235959", true},
        {"20240101-235959", "20240102-000000", false},
        {"/x/20240101-120001", "/y/20240101-120000", true},
        {"20240101-120000", "20240101-120000", false},
        {"20250101-000000", "20241231-235959", true},
        // Names of another form are neither newer nor older.
        {"notes", "20240101-000000", false},
        {"20240101-000000", "notes", false},
        {"2024-01-01", "20240101-000000", false},
        {"20240101-000000", "2024-01-01", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(c.aIsNewer, TracesCircularBufferSaver::compareTimestamps(c.a, c.b));
    }
}

TEST(TracesDirectoryProcTest, ConvertsByteCountsByTheSizeFormat)
{
    struct Case
    {
        const char* format;
        std::uint64_t bytes;
        std::uint64_t converted;
    };
    const Case cases[] = {
        {"B", 1500, 1500},
        {"KB", 2047, 1},
        {"MB", MiB - 1, 0},
        {"MB", 3 * MiB + 5, 3},
        {"GB", 5ull * 1073741824 + 1, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        std::uint64_t bytes = c.bytes;
        EXPECT_EQ(c.converted, TracesDirectoryProc::ConvertByteValue(bytes, c.format));
    }
    std::uint64_t bytes = 1;
    try
    {
        TracesDirectoryProc::ConvertByteValue(bytes, "mb");
        FAIL() << "no exception";
    }
    catch (const Kiv::Exception& e)
    {
        EXPECT_EQ("Invalid sizeFormat value [mb] in Function GetDirectorySize(). Valid size formats are: B, KB, MB, GB",
                  e.GetMessage().GetStdString());
    }
}

TEST(TracesDirectoryProcTest, TimeStampsHaveTheDateTimeForm)
{
    EXPECT_TRUE(TracesDirectoryProc::IsTimeStampName(TracesDirectoryProc::GetCurrentTimeStamp()));
    for (const char* name : {"2024010-1200000", "20240101_120000", "20240101-12000a", "20240101-1200000", ""})
    {
        EXPECT_FALSE(TracesDirectoryProc::IsTimeStampName(name)) << name;
    }
}

// The free space is that of the saving directory's file system, not of the
// working directory's: a saving directory that does not exist has none.
TEST_F(TracesCircularBufferSaverTest, MeasuresFreeSpaceOnTheSavingDirectory)
{
    EXPECT_GT(TracesDirectoryProc::GetAvailableDiscSpace(this->saving.string(), "B"), 0u);
    EXPECT_THROW(TracesDirectoryProc::GetAvailableDiscSpace((this->folder / "missing").string(), "B"),
                 Kiv::System::Commons::Io::NotExistException);
}

// A saving directory without a trailing "/" gets its time-stamped directories
// inside, where they are listed and trimmed, not beside it.
TEST_F(TracesCircularBufferSaverTest, CreatesTimeStampedDirectoriesInsideTheSavingDirectory)
{
    for (const std::string& given : {this->saving.string(), this->saving.string() + "/"})
    {
        SCOPED_TRACE(given);
        const String created = TracesDirectoryProc::CreateOutputsSubDirectory(given);
        EXPECT_EQ(this->saving, fs::path(created.GetStdString()).lexically_normal().parent_path());
        const std::vector<String> listed = TracesDirectoryProc::ListSubDirectories(this->saving.string());
        ASSERT_EQ(1u, listed.size());
        EXPECT_TRUE(fs::equivalent(created.GetStdString(), listed.front().GetStdString()));
        fs::remove_all(created.GetStdString());
    }
    EXPECT_EQ(1, std::distance(fs::directory_iterator(this->folder), fs::directory_iterator()));
}

TEST_F(TracesCircularBufferSaverTest, TrimmingKeepsTheNewestSavedRuns)
{
    const fs::path day1 = MakeOutput(this->saving / "20200101-080000", 4 * MiB);
    const fs::path day3 = MakeOutput(this->saving / "20200103-080000", 4 * MiB);
    const fs::path day2 = MakeOutput(this->saving / "20200102-080000", 4 * MiB);
    // Not a saved run: never trimmed.
    const fs::path other = MakeOutput(this->saving / "notes", 10);
    const fs::path output = MakeOutput(this->folder / "session-out", 3 * MiB);

    const std::uint32_t maximum = 10;
    TracesCircularBufferSaver saver(this->saving.string(), maximum);
    saver.PrepareTracesSaving("kiv-session", Strings({output, this->folder / "missing-out"}), false);
    ASSERT_TRUE(saver.SaveSessionsOutputs());

    EXPECT_FALSE(fs::exists(day1));
    EXPECT_FALSE(fs::exists(day2));
    EXPECT_TRUE(fs::exists(day3));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_EQ(3 * MiB, fs::file_size(fs::path(saver.GetTargetDirectory().GetStdString()) / "trace.bin"));
    EXPECT_TRUE(fs::exists(output));
}

TEST_F(TracesCircularBufferSaverTest, RefusesOutputsLargerThanTheSavingArea)
{
    const fs::path old = MakeOutput(this->saving / "20200101-080000", 1 * MiB);
    const fs::path output = MakeOutput(this->folder / "session-out", 3 * MiB);
    TracesCircularBufferSaver saver(this->saving.string(), 2);
    saver.PrepareTracesSaving("kiv-session", Strings({output}), false);
    EXPECT_FALSE(saver.SaveSessionsOutputs());
    EXPECT_TRUE(fs::exists(old));
    EXPECT_FALSE(fs::exists(saver.GetTargetDirectory().GetStdString()));
    EXPECT_TRUE(this->Logged("Trace output size for session kiv-session = 3 is larger than the defined Max saving "
                             "output directory size = 2"));
    EXPECT_TRUE(this->Logged("Failed to save trace outputs of session kiv-session"));

    TracesCircularBufferSaver nothing(this->saving.string(), 2);
    nothing.PrepareTracesSaving("kiv-empty", Strings({this->folder / "missing-out"}), false);
    EXPECT_FALSE(nothing.SaveSessionsOutputs());
    EXPECT_TRUE(this->Logged("Failed to save trace outputs of session kiv-empty"));
}

// Snapshot mode deletes the session's outputs before and after the run, but
// only inside the saving directory: paths the daemon reports elsewhere stay.
TEST_F(TracesCircularBufferSaverTest, SnapshotModeDeletesOnlyInsideTheSavingDirectory)
{
    const fs::path inside = this->saving / "snapshot-out";
    const fs::path outside = this->folder / "elsewhere";
    MakeOutput(inside, 10);
    MakeOutput(outside, 10);
    const fs::path sneaky = this->saving / ".." / "elsewhere";

    TracesCircularBufferSaver saver(this->saving.string(), 10);
    saver.PrepareTracesSaving("kiv-snap", Strings({inside, outside, sneaky}), true);
    EXPECT_FALSE(fs::exists(inside));
    EXPECT_TRUE(fs::exists(outside));

    // The snapshot recorded next: copied, then deleted.
    MakeOutput(inside, 20);
    EXPECT_TRUE(saver.SaveSessionsOutputs());
    EXPECT_FALSE(fs::exists(inside));
    EXPECT_EQ(20u, fs::file_size(fs::path(saver.GetTargetDirectory().GetStdString()) / "trace.bin"));

    // A snapshot location outside is copied and left in place.
    TracesCircularBufferSaver elsewhere(this->saving.string(), 10);
    elsewhere.PrepareTracesSaving("kiv-snap-2", Strings({sneaky}), true);
    EXPECT_FALSE(elsewhere.SaveSessionsOutputs());
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_EQ(10u, fs::file_size(fs::path(elsewhere.GetTargetDirectory().GetStdString()) / "trace.bin"));
    EXPECT_TRUE(this->Logged("Trace output directory '" + sneaky.string() + "' lies outside the saving directory '"
                             + this->saving.string() + "' and is not deleted"));
}

// A snapshot that could not be copied is all there is of it: it is kept. (A
// session name that leads out of the run's directory is such a case.)
TEST_F(TracesCircularBufferSaverTest, ASnapshotThatWasNotCopiedIsKept)
{
    const fs::path inside = this->saving / "snapshot-out";
    TracesCircularBufferSaver saver(this->saving.string(), 10);
    saver.PrepareTracesSaving("..", Strings({inside}), true);
    MakeOutput(inside, 10);
    EXPECT_FALSE(saver.SaveSessionsOutputs());
    EXPECT_TRUE(fs::exists(inside / "trace.bin"));
    EXPECT_TRUE(this->Logged("Failed to copy output for session .. - Error = Path '"
                             + saver.GetTargetDirectory().GetStdString() + "' is invalid."));
    // The saving directory itself was not replaced by the copy.
    EXPECT_TRUE(fs::exists(inside));
}

} // namespace
