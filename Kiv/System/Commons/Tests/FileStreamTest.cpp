#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/Io/AlreadyExistsException.hpp"
#include "Kiv/System/Commons/Io/EndOfStreamException.hpp"
#include "Kiv/System/Commons/Io/FileStream.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/Io/OutOfSpaceException.hpp"
#include "Kiv/System/Commons/NotSupportedException.hpp"
#include "Kiv/System/Commons/ObjectDisposedException.hpp"
#include "Kiv/System/Commons/Tests/IoTestEnvironment.hpp"
#include "Kiv/System/Ve/Exceptions/VeException.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Io::Tests
{

namespace
{

// Runs action and checks that it throws E with exactly the message.
template <class E>
void ExpectThrow(const std::function<void()>& action, const std::string& message, const std::string& label)
{
    try
    {
        action();
        ADD_FAILURE() << label << ": no exception";
    }
    catch (const E& e)
    {
        EXPECT_EQ(message, std::string(e.GetMessage().CStr())) << label;
    }
    catch (const Kiv::Exception& e)
    {
        ADD_FAILURE() << label << ": another exception: " << e.GetMessage().CStr();
    }
}

class FileStreamTest : public IoTest
{
};

TEST_F(FileStreamTest, OpeningFailuresBecomeIoExceptions)
{
    WriteText("present", "x");
    const std::string present = At("present").CStr();
    const std::string missing = At("missing").CStr();
    const std::string braces = At("{0}").CStr();

    ExpectThrow<ArgumentException>([] { FileStream("", FileMode::Open, FileAccess::Read); },
        "Invalid parameter value: 'path' = ''", "empty path");
    ExpectThrow<AlreadyExistsException>([&] { FileStream(present, FileMode::CreateNew, FileAccess::Write); },
        "Path '" + present + "' already exists.", "CreateNew on a file");
    ExpectThrow<NotExistException>([&] { FileStream(missing, FileMode::Open, FileAccess::Read); },
        "'" + missing + "' does not exist.", "Open of a missing file");
    ExpectThrow<NotExistException>([&] { FileStream(missing, FileMode::Truncate, FileAccess::Write); },
        "'" + missing + "' does not exist.", "Truncate of a missing file");
    ExpectThrow<IoException>([&] { FileStream(missing, FileMode::CreateNew, FileAccess::Read); },
        "Open: FileMode::CreateNew needs FileAccess::Write or FileAccess:ReadWrite.", "CreateNew for reading");
    ExpectThrow<IoException>([&] { FileStream(present, FileMode::Open, FileAccess::None); },
        "Open: Invalid access mode.", "access None");
    // The layer's text is kept as it is, braces of the path included.
    ExpectThrow<IoException>([&] { FileStream(braces, FileMode::None, FileAccess::Write); },
        "Open: Could not open file '" + braces + "' (errno=22).", "mode None");
    EXPECT_FALSE(std::filesystem::exists(At("missing").CStr()));
}

TEST_F(FileStreamTest, TransfersCheckArgumentsBeforeState)
{
    WriteText("data", "0123456789");
    FileStream reader(At("data"), FileMode::Open, FileAccess::Read);
    FileStream writer(At("out"), FileMode::Create, FileAccess::Write);
    std::uint8_t buffer[10] = {};
    const std::string range = "Parameter is out of range: '(offset + count) > bufferSize' = 'true'";

    ExpectThrow<ArgumentNullException>([&] { reader.Read(nullptr, 10, 0, 1); }, "Parameter 'pBuffer' is null.",
        "Read into null");
    ExpectThrow<ArgumentNullException>([&] { writer.Write(nullptr, 10, 0, 1); }, "Parameter 'pBuffer' is null.",
        "Write from null");
    ExpectThrow<ArgumentOutOfRangeException>([&] { reader.Read(buffer, 10, 8, 3); }, range, "8 + 3 > 10");
    ExpectThrow<ArgumentOutOfRangeException>([&] { reader.Read(buffer, 10, 4294967295u, 2); }, range,
        "offset wraps");
    ExpectThrow<ArgumentOutOfRangeException>([&] { writer.Write(buffer, 10, 1, 4294967295u); }, range,
        "count wraps");
    ExpectThrow<NotSupportedException>([&] { reader.Write(buffer, 10, 0, 1); },
        "The operation 'Write' is not supported.", "Write on a reader");
    ExpectThrow<NotSupportedException>([&] { writer.Read(buffer, 10, 0, 1); },
        "The operation 'Read' is not supported.", "Read on a writer");
    EXPECT_FALSE(reader.CanWrite());
    EXPECT_TRUE(reader.CanRead());
    EXPECT_FALSE(writer.CanRead());

    reader.Close();
    writer.Close();
    // Arguments are checked before the state.
    ExpectThrow<ArgumentNullException>([&] { reader.Read(nullptr, 10, 0, 1); }, "Parameter 'pBuffer' is null.",
        "null after Close");
    ExpectThrow<ObjectDisposedException>([&] { reader.Read(buffer, 10, 0, 1); }, "Read", "Read after Close");
    ExpectThrow<ObjectDisposedException>([&] { writer.Write(buffer, 10, 0, 1); }, "Write", "Write after Close");
}

TEST_F(FileStreamTest, ReadsWritesAndSeeks)
{
    {
        FileStream stream(At("f"), FileMode::Create, FileAccess::ReadWrite);
        const std::uint8_t bytes[] = {'a', 'b', 'c', 'd', 'e'};
        stream.Write(bytes, 5, 1, 4);
        stream.Write(bytes, 5, 0, 0);
        EXPECT_EQ(4u, stream.GetPosition());
        EXPECT_EQ(1u, stream.Seek(1, SeekOrigin::Begin));
        EXPECT_EQ(4u, stream.GetLength());
        EXPECT_EQ(1u, stream.GetPosition()) << "GetLength moved the position";
        std::uint8_t buffer[8] = {};
        EXPECT_EQ(3u, stream.Read(buffer, 8, 2, 8 - 2));
        EXPECT_EQ('c', buffer[2]);
        EXPECT_EQ('e', buffer[4]);
        EXPECT_EQ(0u, stream.Read(buffer, 8, 0, 8));
        EXPECT_THROW(stream.ReadByte(), EndOfStreamException);
        stream.SetPosition(0);
        EXPECT_EQ('b', stream.ReadByte());
        EXPECT_EQ(2u, stream.Seek(1, SeekOrigin::Current));
        EXPECT_EQ(5u, stream.Seek(1, SeekOrigin::End));
        stream.Close();
    }
    EXPECT_EQ("bcde", ReadText("f"));
    {
        FileStream stream(At("f"), FileMode::Append, FileAccess::Write);
        stream.WriteByte('!');
        stream.Close();
    }
    EXPECT_EQ("bcde!", ReadText("f"));
}

TEST_F(FileStreamTest, ADisposedStreamRefusesEveryOperation)
{
    FileStream stream(At("f"), FileMode::Create, FileAccess::ReadWrite);
    stream.Close();
    EXPECT_FALSE(stream.CanRead());
    EXPECT_FALSE(stream.CanWrite());
    EXPECT_FALSE(stream.CanSeek());
    const std::vector<std::pair<std::string, std::function<void()>>> operations = {
        {"Seek", [&] { stream.Seek(0, SeekOrigin::Begin); }},
        {"SetPosition", [&] { stream.SetPosition(0); }},
        {"GetPosition", [&] { stream.GetPosition(); }},
        {"GetLength", [&] { stream.GetLength(); }},
        {"Flush", [&] { stream.Flush(); }},
    };
    for (const auto& [name, operation] : operations)
    {
        ExpectThrow<ObjectDisposedException>(operation, name, name);
    }
    ExpectThrow<NotSupportedException>([&] { stream.SetLength(0); }, "The operation 'SetLength' is not supported.",
        "SetLength after Close");
    EXPECT_NO_THROW(stream.Close());
}

TEST_F(FileStreamTest, RefusesSetLengthAndUnknownOrigins)
{
    FileStream stream(At("f"), FileMode::Create, FileAccess::Write);
    ExpectThrow<NotSupportedException>([&] { stream.SetLength(0); }, "The operation 'SetLength' is not supported.",
        "SetLength");
    ExpectThrow<ArgumentOutOfRangeException>([&] { stream.Seek(0, SeekOrigin::None); }, "Seek", "origin None");
    EXPECT_THROW(stream.Seek(2147483648u, SeekOrigin::Begin), Ve::Exceptions::VeException);
}

// Regression: closing swallowed the failure to write the buffered tail (and
// the flush to storage), so data lost on a full disk went unreported.
TEST_F(FileStreamTest, CloseReportsThatTheBufferedTailCouldNotBeWritten)
{
    for (const bool syncOnClose : {true, false})
    {
        FileStream stream("/dev/full", FileMode::Create, FileAccess::Write, syncOnClose);
        stream.WriteByte(1);
        EXPECT_THROW(stream.Close(), Ve::Exceptions::VeException) << "syncOnClose " << syncOnClose;
        EXPECT_FALSE(stream.CanWrite());
        EXPECT_NO_THROW(stream.Close());
    }
}

TEST_F(FileStreamTest, AWriteThatMakesNoProgressIsOutOfSpace)
{
    FileStream stream("/dev/full", FileMode::Open, FileAccess::Write, false);
    const std::vector<std::uint8_t> bytes(1 << 16, 7);
    ExpectThrow<OutOfSpaceException>(
        [&] { stream.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), 0,
                  static_cast<std::uint32_t>(bytes.size())); },
        "Space at '/dev/full' exceeds", "64 KiB to /dev/full");
}

} // namespace

} // namespace Kiv::System::Commons::Io::Tests
