#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/Io/MemoryStream.hpp"
#include "Kiv/System/Commons/NotSupportedException.hpp"
#include "Kiv/System/Commons/ObjectDisposedException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Io::Tests
{

namespace
{

using ::Kiv::System::Commons::Tests::Failure;

std::vector<std::uint8_t> Iota(std::size_t n, std::uint8_t first = 0)
{
    std::vector<std::uint8_t> bytes(n);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

constexpr std::int32_t argument = 4097;
constexpr std::int32_t argumentNull = 4098;
constexpr std::int32_t argumentOutOfRange = 4099;
constexpr std::int32_t notSupported = 4112;
constexpr std::int32_t objectDisposed = 4113;

} // namespace

TEST(MemoryStreamTest, FixedWindowMeasuresFromItsOrigin)
{
    auto array = Iota(10);
    MemoryStream stream(array.data(), 10, 2, 5);
    EXPECT_EQ(5u, stream.GetLength());
    EXPECT_EQ(0u, stream.GetPosition());
    EXPECT_EQ(5u, stream.GetCapacity());
    EXPECT_EQ(1u, stream.Seek(1, SeekOrigin::Begin));
    EXPECT_EQ(3, stream.ReadByte());
    EXPECT_EQ((std::vector<std::uint8_t>{2, 3, 4, 5, 6}), stream.ToArray());
    // 4294967295 from Current steps back one byte.
    EXPECT_EQ(1u, stream.Seek(4294967295u, SeekOrigin::Current));
    EXPECT_EQ(7u, stream.Seek(2, SeekOrigin::End));
    std::uint8_t out[4] = {};
    EXPECT_EQ(0u, stream.Read(out, 4, 0, 4));
    EXPECT_EQ(7u, stream.GetPosition());
}

TEST(MemoryStreamTest, RefusalsCarryTheirTexts)
{
    auto array = Iota(10);
    std::uint8_t six[6] = {};
    MemoryStream fixed(array.data(), 10, 2, 5);
    MemoryStream readOnly(array.data(), 10, 0, 10, false);
    MemoryStream expandable;
    expandable.Write(six, 6, 0, 6);
    struct Case
    {
        const char* name;
        std::function<void()> call;
        std::int32_t code;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"write past fixed capacity", [&] { fixed.Write(six, 6, 0, 6); }, notSupported,
            "Write: Expanding this MemoryStream is not supported"},
        {"set length past fixed capacity", [&] { fixed.SetLength(6); }, notSupported,
            "SetLength: Expanding this MemoryStream is not supported"},
        {"set capacity of fixed", [&] { fixed.SetCapacity(6); }, notSupported, "SetCapacity"},
        {"write read-only", [&] { readOnly.Write(six, 6, 0, 1); }, notSupported,
            "Write: Cannot write to this stream."},
        {"set length read-only", [&] { readOnly.SetLength(1); }, notSupported,
            "SetLength: Cannot write to this MemoryStream"},
        {"index + count", [&] { MemoryStream s(array.data(), 10, 8, 3); }, argument,
            "InternalConstructor: The size of the buffer is less than index + count."},
        {"index + count wraps", [&] { MemoryStream s(array.data(), 10, 0xFFFFFFFFu, 2); }, argument,
            "InternalConstructor: The size of the buffer is less than index + count."},
        {"null array", [&] { MemoryStream s(nullptr, 10, 0, 1); }, argumentNull, "InternalConstructor: buffer"},
        {"read null", [&] { fixed.Read(nullptr, 1, 0, 1); }, argumentNull, "Read: buffer"},
        {"read offset + count", [&] { fixed.Read(six, 6, 5, 2); }, argument,
            "Read: The size of the buffer is less than offset + count."},
        {"read offset + count wraps", [&] { fixed.Read(six, 6, 0xFFFFFFFFu, 2); }, argument,
            "Read: The size of the buffer is less than offset + count."},
        {"write null", [&] { expandable.Write(nullptr, 1, 0, 1); }, argumentNull, "Write: buffer"},
        {"write offset + count", [&] { expandable.Write(six, 6, 1, 6); }, argument,
            "Write: The size of the buffer is less than offset + count."},
        {"seek origin None", [&] { fixed.Seek(0, SeekOrigin::None); }, argument, "Seek: origin"},
        {"capacity below length", [&] { expandable.SetCapacity(5); }, argumentOutOfRange, "SetCapacity"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(std::make_pair(c.code, c.message), Failure(c.call)) << c.name;
    }
    EXPECT_FALSE(readOnly.CanWrite());
    // A refused operation changes nothing.
    EXPECT_EQ((std::vector<std::uint8_t>{2, 3, 4, 5, 6}), fixed.ToArray());
    EXPECT_EQ(6u, expandable.GetLength());
}

TEST(MemoryStreamTest, ExpandableGrowsByDoublingFromMinimum)
{
    MemoryStream stream;
    std::vector<std::uint32_t> capacities;
    for (int i = 0; i < 1100; ++i)
    {
        stream.WriteByte(static_cast<std::uint8_t>(i));
        if (capacities.empty() || capacities.back() != stream.GetCapacity())
        {
            capacities.push_back(stream.GetCapacity());
        }
    }
    EXPECT_EQ((std::vector<std::uint32_t>{256, 512, 1024, 2048}), capacities);
    EXPECT_EQ(1100u, stream.GetLength());

    MemoryStream single;
    const auto bytes = Iota(1000);
    single.Write(bytes.data(), 1000, 0, 1000);
    EXPECT_EQ(1000u, single.GetCapacity());
    EXPECT_EQ(bytes, single.ToArray());

    single.SetCapacity(1000);
    EXPECT_EQ(1000u, single.GetCapacity());
    single.SetCapacity(4000);
    EXPECT_EQ(4000u, single.GetCapacity());
    EXPECT_EQ(bytes, single.ToArray());

    MemoryStream copy;
    single.WriteTo(copy);
    EXPECT_EQ(bytes, copy.ToArray());
}

// Regression: a write at a position set near the 32-bit limit computed its end
// in 32 bits, wrapped below the array's end and wrote outside the array.
TEST(MemoryStreamTest, WriteFarPastTheEndIsRefusedNotWrapped)
{
    std::vector<std::uint8_t> array(16, 0xEE);
    MemoryStream fixed(array.data(), 16, 4, 8);
    std::uint8_t two[2] = {1, 2};
    for (std::uint32_t position : {0xFFFFFFFFu, 0xFFFFFFFCu, 0xFFFFFFF0u})
    {
        fixed.SetPosition(position);
        EXPECT_EQ(std::make_pair(notSupported, std::string("Write: Expanding this MemoryStream is not supported")),
            Failure([&] { fixed.Write(two, 2, 0, 2); }))
            << position;
        EXPECT_EQ(position, fixed.GetPosition());
        std::uint8_t out[2] = {};
        EXPECT_EQ(0u, fixed.Read(out, 2, 0, 2));
    }
    EXPECT_EQ(std::vector<std::uint8_t>(16, 0xEE), array);

    MemoryStream expandable;
    expandable.SetPosition(0xFFFFFFFFu);
    EXPECT_EQ(notSupported, Failure([&] { expandable.Write(two, 2, 0, 2); }).first);
    EXPECT_EQ(0u, expandable.GetLength());
}

// Regression: bytes between the old end and a later write position (or a
// longer length) kept whatever the array held before.
TEST(MemoryStreamTest, GapPastTheEndReadsAsZeros)
{
    MemoryStream stream;
    const auto bytes = Iota(8, 1);
    stream.Write(bytes.data(), 8, 0, 8);
    stream.SetLength(2);
    stream.SetPosition(6);
    stream.Write(bytes.data(), 8, 0, 1);
    EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 0, 0, 0, 0, 1}), stream.ToArray());
    stream.SetLength(3);
    stream.SetLength(5);
    EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 0, 0, 0}), stream.ToArray());

    std::vector<std::uint8_t> array(8, 0xEE);
    MemoryStream fixed(array.data(), 8, 0, 8);
    fixed.SetLength(1);
    fixed.SetPosition(4);
    fixed.WriteByte(9);
    EXPECT_EQ((std::vector<std::uint8_t>{0xEE, 0, 0, 0, 9}), fixed.ToArray());
    EXPECT_EQ(0xEE, array[5]);
}

TEST(MemoryStreamTest, ReadsOfNothingLeaveThePosition)
{
    auto array = Iota(4);
    MemoryStream stream(array.data(), 4);
    std::uint8_t out[4] = {};
    EXPECT_EQ(0u, stream.Read(out, 4, 0, 0));
    EXPECT_EQ(0u, stream.GetPosition());
    EXPECT_EQ(4u, stream.Read(out, 4, 0, 4));
    EXPECT_EQ(0u, stream.Read(out, 4, 0, 4));
    EXPECT_EQ(4u, stream.GetPosition());
}

TEST(MemoryStreamTest, ClosedStreamRefusesButStillAnswersGetters)
{
    MemoryStream stream;
    stream.WriteByte(1);
    stream.Close();
    std::uint8_t one[1] = {};
    MemoryStream other;
    const std::vector<std::function<void()>> calls = {
        [&] { stream.Write(one, 1, 0, 1); },
        [&] { stream.Read(one, 1, 0, 1); },
        [&] { stream.Seek(0, SeekOrigin::Begin); },
        [&] { stream.SetLength(0); },
        [&] { stream.SetCapacity(10); },
        [&] { stream.Flush(); },
        [&] { stream.WriteTo(other); },
        [&] { stream.ToArray(); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i)
    {
        EXPECT_EQ(std::make_pair(objectDisposed, std::string("CheckDisposed")), Failure(calls[i])) << i;
    }
    EXPECT_EQ(1u, stream.GetLength());
    stream.SetPosition(0);
    EXPECT_EQ(0u, stream.GetPosition());
}

} // namespace Kiv::System::Commons::Io::Tests
