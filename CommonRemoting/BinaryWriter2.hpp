#pragma once

#include "CommonRemoting/RemotingHeader.hpp"
#include "CommonRemoting/RemotingStreamBase.hpp"
#include "CommonRemoting/RscType.hpp"

#include <cstdint>

namespace CommonRemoting
{

class RemotingContext;

// Turns values into the bytes of a remoting message (little-endian; with data
// tagging each value behind its type tag) in the writer stream of its remoting
// context. Data tagging and the protocol version (the context header's) come
// from the context; the response writers mark the context's response as
// started. It allocates nothing. Every failure aborts the connection through
// the context, which leaves with RemotingAbort to the context's arm point.
class BinaryWriter2
{
public:
    // Not bound: every write aborts.
    BinaryWriter2() = default;
    BinaryWriter2(const BinaryWriter2&) = delete;
    BinaryWriter2& operator=(const BinaryWriter2&) = delete;

    // Binds the writer to the context and to the context's writer stream.
    void SetRemotingContext(RemotingContext* context);
    RemotingContext* GetContext() const noexcept { return this->context; }
    bool HasDataTagging() const noexcept;
    int GetVersion() const noexcept;
    // The context's: a response header or error body has been written.
    bool IsResponseStarted() const noexcept;
    RemotingStreamBase* GetStream() const noexcept { return this->stream; }
    // The context's header; null when not bound.
    const RemotingHeader* GetHeader() const noexcept;

    int WriteTag(std::uint8_t tag)
    {
        return this->tagging != nullptr && *this->tagging ? Write(&tag, 1) : 0;
    }
    // Bytes that fit the send buffer are stored in one step; everything else
    // (flushes, chunking, errors and their aborts) goes the full way.
    int Write(const void* bytes, std::int32_t n)
    {
        if (this->stream == nullptr || !this->stream->TryWriteBuffered(static_cast<const std::uint8_t*>(bytes), n))
        {
            WriteSlowly(bytes, n);
        }
        return n;
    }
    std::int32_t WriteStreamData(const std::uint8_t* bytes, std::int32_t n);
    int WriteUint8(std::uint8_t value, bool raw);
    int WriteUint16(std::uint16_t value, bool raw);
    int WriteUint32(std::uint32_t value, bool raw)
    {
        if (!raw)
        {
            WriteTag(static_cast<std::uint8_t>(RscType::Uint32));
        }
        const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
        return Write(bytes, 4);
    }
    int WriteUint64(std::uint64_t value, bool raw);
    int WriteStringRaw(const char* text);
    // n counts the terminating NUL; above 65535 aborts with 0x2000000a.
    int WriteStringRaw(const void* bytes, std::int32_t n);
    // n: bytes for encodings 1 and 2, 16-bit units (with the terminating one) for 3.
    int WriteString(int encoding, const void* bytes, std::int32_t n);
    int WriteStringUtf16Raw(const std::uint16_t* units, std::int32_t n);
    int WriteArrayLength(std::uint32_t n);
    int WriteArrayTag(std::uint8_t elementTag, std::uint32_t n, bool raw);
    int WriteArrayTagStruct(std::uint16_t fieldCount, std::uint32_t n, bool raw);
    std::uint32_t GetMaxArrayCapacity() const noexcept;
    int WriteObjectTag(std::uint8_t type, std::uint8_t elementType, std::uint32_t n);
    int WriteElementaryValue(std::uint8_t type, std::uint64_t value);
    int WriteObject(std::uint8_t type, std::uint64_t value);
    int WriteObjectString(int encoding, const void* bytes, std::int32_t n);
    int WriteStringArrayAsObjectTag(std::uint32_t n, int encoding);
    // Chunks of at most chunkSize bytes, each behind its raw 32-bit count.
    int WriteStream(const std::uint8_t* bytes, std::uint32_t n, std::uint32_t chunkSize);

    // Response header (and, with flush, the buffered bytes without closing the datagram).
    void WriteConfirmation(RemotingHeader& header, bool flush);
    void WriteConfirmation(bool flush);
    // Error response: response copy of the bound header with command 4 and a tagged error body.
    void WriteError(bool flush, const char* category, std::uint32_t code, const char* message);
    void WriteError(bool flush, const char* category, std::uint32_t code, std::uint32_t value);
    void WriteError1xx(bool flush, std::uint32_t code, const char* message);
    void WriteException(bool flush, std::uint32_t code, const char* message);

    // Aborts the connection through the context. Without a context it logs
    // "BinaryWriter abort failed: no remoting context set" and still leaves
    // with RemotingAbort: the caller relies on the abort not returning.
    [[noreturn]] void AbortConnection(std::int32_t code);

private:
    void WriteSlowly(const void* bytes, std::int32_t n);
    void WriteErrorHead(const char* category, std::uint32_t code, std::uint32_t elements);
    void FinishError(bool flush);
    void FlushOrAbort(bool endOfDatagram);
    void MarkResponseStarted() noexcept;
    RemotingHeader ResponseHeader() const;

    RemotingContext* context = nullptr;
    RemotingStreamBase* stream = nullptr;
    const bool* tagging = nullptr;
};

} // namespace CommonRemoting
