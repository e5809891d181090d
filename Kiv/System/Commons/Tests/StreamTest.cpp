#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Io/EndOfStreamException.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/Io/NullStream.hpp"
#include "Kiv/System/Commons/Io/Stream.hpp"
#include "Kiv/System/Commons/ObjectDisposedException.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Kiv::System::Commons::Io::Tests
{

namespace
{

// A stream over a byte vector that records the counts it is asked to write
// and can fail when it is released.
class VectorStream : public Stream
{
public:
    explicit VectorStream(std::vector<std::uint8_t> content = {}, std::uint32_t readLimit = 0xFFFFFFFFu)
        : content(std::move(content))
        , readLimit(readLimit)
    {
    }

    ~VectorStream() override = default;

    bool CanRead() override { return true; }
    bool CanWrite() override { return true; }
    bool CanSeek() override { return true; }
    std::uint32_t GetLength() override { return static_cast<std::uint32_t>(this->content.size()); }
    void SetLength(std::uint32_t) override {}
    std::uint32_t GetPosition() override { return this->position; }
    void SetPosition(std::uint32_t value) override { this->position = value; }
    void Flush() override {}
    std::uint32_t Seek(std::uint32_t offset, SeekOrigin) override { return this->position = offset; }

    std::uint32_t Read(std::uint8_t* buffer, std::uint32_t, std::uint32_t offset, std::uint32_t count) override
    {
        const auto left = static_cast<std::uint32_t>(this->content.size() - this->position);
        const std::uint32_t n = std::min({count, left, this->readLimit});
        if (n != 0)
        {
            std::memcpy(buffer + offset, this->content.data() + this->position, n);
        }
        this->position += n;
        return n;
    }

    void Write(const std::uint8_t* buffer, std::uint32_t, std::uint32_t offset, std::uint32_t count) override
    {
        this->writeCounts.push_back(count);
        this->content.insert(this->content.end(), buffer + offset, buffer + offset + count);
    }

    bool IsDisposedNow() const { return this->IsDisposed(); }
    void CheckNow() const { this->CheckDisposed(); }

    std::vector<std::uint8_t> content;
    std::uint32_t readLimit;
    std::uint32_t position = 0;
    std::vector<std::uint32_t> writeCounts;
    int disposals = 0;
    bool failOnDispose = false;

protected:
    void InternalDispose() override
    {
        ++this->disposals;
        if (this->failOnDispose)
        {
            throw IoException("close failed");
        }
    }
};

TEST(StreamTest, DisposeReleasesOnceAndCloseIsTheSame)
{
    VectorStream stream;
    stream.Dispose();
    stream.Dispose();
    stream.Close();
    EXPECT_EQ(1, stream.disposals);
    EXPECT_TRUE(stream.IsDisposedNow());
    EXPECT_THROW(
        {
            try
            {
                stream.CheckNow();
            }
            catch (const ObjectDisposedException& e)
            {
                EXPECT_EQ(String("CheckDisposed"), e.GetMessage());
                throw;
            }
        },
        ObjectDisposedException);
}

// Regression: a failure to release (a failed close that loses written data)
// was swallowed, so callers reported success.
TEST(StreamTest, DisposeReportsAFailedReleaseAndCountsAsDisposed)
{
    VectorStream stream;
    stream.failOnDispose = true;
    EXPECT_THROW(stream.Close(), IoException);
    EXPECT_TRUE(stream.IsDisposedNow());
    EXPECT_NO_THROW(stream.Dispose());
    EXPECT_EQ(1, stream.disposals);
}

TEST(StreamTest, ReadByteAtTheEndThrowsEndOfStream)
{
    VectorStream stream({42});
    EXPECT_EQ(42, stream.ReadByte());
    try
    {
        stream.ReadByte();
        FAIL() << "no exception";
    }
    catch (const EndOfStreamException& e)
    {
        EXPECT_EQ(String("ReadByte"), e.GetMessage());
    }
}

TEST(StreamTest, CopyToWritesBlocksUntilAReadOfZero)
{
    const struct
    {
        std::uint32_t size;
        std::uint32_t readLimit;
        std::vector<std::uint32_t> writeCounts;
    } cases[] = {
        {2500, 0xFFFFFFFFu, {1024, 1024, 452, 0}},
        {0, 0xFFFFFFFFu, {0}},
        // Short reads before the end lose nothing.
        {700, 300, {300, 300, 100, 0}},
    };
    for (const auto& c : cases)
    {
        std::vector<std::uint8_t> content(c.size);
        for (std::uint32_t i = 0; i < c.size; ++i)
        {
            content[i] = static_cast<std::uint8_t>(i * 7);
        }
        VectorStream source(content, c.readLimit);
        VectorStream destination;
        source.CopyTo(destination);
        EXPECT_EQ(c.writeCounts, destination.writeCounts) << "size " << c.size;
        EXPECT_EQ(content, destination.content) << "size " << c.size;
    }
}

TEST(StreamTest, NullStreamIsEmptyAndSwallowsWrites)
{
    NullStream& stream = Stream::Empty;
    const std::uint8_t bytes[3] = {1, 2, 3};
    stream.Write(bytes, 3, 0, 3);
    stream.WriteByte(9);
    stream.SetLength(100);
    EXPECT_EQ(0u, stream.GetLength());
    EXPECT_EQ(0u, stream.GetPosition());
    EXPECT_EQ(0u, stream.Seek(5, SeekOrigin::End));
    std::uint8_t buffer[4] = {};
    EXPECT_EQ(0u, stream.Read(buffer, 4, 0, 4));
    EXPECT_TRUE(stream.CanRead() && stream.CanWrite() && stream.CanSeek());
    EXPECT_THROW(stream.ReadByte(), EndOfStreamException);

    VectorStream destination;
    stream.CopyTo(destination);
    EXPECT_EQ(std::vector<std::uint32_t>{0}, destination.writeCounts);

    // It works in every state.
    NullStream disposed;
    disposed.Dispose();
    EXPECT_EQ(0u, disposed.Read(buffer, 4, 0, 4));
}

} // namespace

} // namespace Kiv::System::Commons::Io::Tests
