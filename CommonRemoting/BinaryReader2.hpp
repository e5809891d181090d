#pragma once

#include "CommonRemoting/RemotingHeader.hpp"
#include "CommonRemoting/RemotingStreamBase.hpp"
#include "CommonRemoting/RscType.hpp"

#include <cstdint>

namespace CommonRemoting
{

class BinaryWriter2;
class RemotingContext;

// Turns the bytes of a remoting message back into values, from the reader
// stream of its remoting context. Data tagging and the protocol version (the
// context header's) come from the context. Strings go into caller buffers of
// fixed capacity and arrive cut, never grown; every length and count is read
// against what the stream delivers, and nested values are skipped to a bounded
// depth. Every failure aborts through the context (RemotingContext), which
// leaves with RemotingAbort to the context's arm point.
class BinaryReader2
{
public:
    // Deepest nesting of arrays, objects and enumerators that the skip operations follow.
    static constexpr int MaxSkipDepth = 32;

    // Not bound: every read aborts.
    BinaryReader2() = default;
    BinaryReader2(const BinaryReader2&) = delete;
    BinaryReader2& operator=(const BinaryReader2&) = delete;

    // Binds the reader to the context and to the context's reader stream.
    void SetRemotingContext(RemotingContext* context);
    RemotingContext* GetContext() const noexcept { return this->context; }
    bool HasDataTagging() const noexcept;
    int GetVersion() const noexcept;
    RemotingStreamBase* GetStream() const noexcept { return this->stream; }
    // The context's header; null when not bound.
    const RemotingHeader* GetHeader() const noexcept;

    // A tag that matches (and is not the end tag) costs one buffered byte;
    // everything else is judged by CheckTag.
    void ReadTag(std::uint8_t expected)
    {
        if (this->tagging == nullptr || !*this->tagging)
        {
            return;
        }
        const std::uint8_t tag = ReadRawByte();
        if (tag != expected || tag == EndTag)
        {
            CheckTag(expected, tag);
        }
    }
    // Bytes already in the receive buffer are taken in one step; everything
    // else (waits, chunk ends, errors and their aborts) goes the full way.
    void Read(void* bytes, std::int32_t n)
    {
        if (this->stream == nullptr || !this->stream->TryReadBuffered(static_cast<std::uint8_t*>(bytes), n))
        {
            ReadSlowly(bytes, n);
        }
    }
    // At most n bytes in one step; 0 when nothing is there and not waiting.
    std::int32_t ReadStreamData(std::uint8_t* bytes, std::int32_t n, bool wait);
    std::int32_t ReadStreamData(std::uint8_t* bytes, std::int32_t n, std::int32_t& error, bool wait);
    void Skip(std::int64_t n);

    std::uint8_t ReadRawByte()
    {
        std::uint8_t value = 0;
        Read(&value, 1);
        return value;
    }
    std::uint32_t ReadUint8(bool raw);
    std::uint32_t ReadUint16(bool raw);
    std::uint32_t ReadUint32(bool raw)
    {
        if (!raw)
        {
            ReadTag(static_cast<std::uint8_t>(RscType::Uint32));
        }
        std::uint8_t b[4];
        Read(b, 4);
        return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
               static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    }
    std::uint64_t ReadUint64(bool raw);

    // Returns the count from the wire; the buffer always ends with a NUL.
    std::uint32_t ReadStringRaw(char* buffer, std::uint32_t capacity);
    // Capacity and result in 16-bit units.
    std::uint32_t ReadStringUtf16Raw(std::uint16_t* buffer, std::uint32_t capacity);
    // UTF-16: capacity in bytes, halved.
    std::uint32_t ReadString(int encoding, void* buffer, std::uint32_t capacity);
    std::uint32_t ReadStringUtf16(std::uint16_t* buffer, std::uint32_t capacity);
    std::uint32_t ReadArrayLength();
    void ReadArrayTag(std::uint8_t elementTag, std::uint32_t& n, bool raw);
    void ReadArrayTagStruct(std::uint16_t fieldCount, std::uint32_t& n);
    void ReadObjectTag(std::uint8_t& type, std::uint8_t& elementType, std::uint32_t& n);
    void ReadElementaryValue(std::uint8_t type, std::uint64_t& value);
    std::uint32_t ReadObjectString(char* buffer, std::uint32_t capacity, int& encoding);
    void BeginReadStream(std::uint32_t& length, std::uint32_t& chunkLeft, std::uint32_t& received);
    bool ReadStream(std::uint8_t* buffer, std::uint32_t capacity, int unused, std::uint32_t& received,
        std::uint32_t& chunkLeft);

    void SkipStream();
    void SkipStringValue(bool withEncoding);
    void SkipArray(std::uint8_t elementTag);
    void SkipArray();
    void SkipArrayElements(std::uint8_t elementTag);
    void SkipArrayElements(std::uint8_t elementTag, std::uint32_t n);
    void SkipStringArray();
    void SkipObjectArray();
    void SkipObjectValue(std::uint8_t type);
    void SkipEnumerator();
    void SkipDataTagValue(std::uint8_t tag);
    void SkipDataTagMessage();
    void SkipRequest();

    // An error body; buffers may be null (their content is then dropped).
    void ReadError(std::int32_t& code, char* category, std::uint32_t categoryCapacity, char* message,
        std::uint32_t messageCapacity, std::uint32_t& value, bool readEnd);
    std::uint32_t SkipError(bool log);

    // Copy datagram chunks into the writer's stream (datagramming on both sides).
    bool ForwardDatagram(BinaryWriter2& writer);
    void ForwardDatagramRequest(BinaryWriter2& writer);
    void ForwardDatagramResponse(BinaryWriter2& writer);

    // Both abort the connection through the context ("BinaryReader aborts
    // connection", "BinaryReader aborts request").
    [[noreturn]] void AbortConnection(std::int32_t code);
    [[noreturn]] void AbortRequest(std::int32_t code);

private:
    class DepthGuard;

    void ReadSlowly(void* bytes, std::int32_t n);
    // The tag read was not the plain expected one: end of message, an
    // exception in place of the value (client side) or a protocol violation.
    void CheckTag(std::uint8_t expected, std::uint8_t tag);

    RemotingContext* context = nullptr;
    RemotingStreamBase* stream = nullptr;
    const bool* tagging = nullptr;
    int depth = 0;
};

} // namespace CommonRemoting
