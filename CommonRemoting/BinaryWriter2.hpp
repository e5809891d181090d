#pragma once

#include "CommonRemoting/RemotingHeader.hpp"

#include <cstdint>

namespace CommonRemoting
{

class RemotingStreamBase;

// Turns values into the bytes of a remoting message (little-endian; with data
// tagging each value behind its type tag) in the writer stream of a connection.
// It allocates nothing. Every failure aborts the connection: the abort throws
// CommonRemotingException with the protocol's error code.
class BinaryWriter2
{
public:
    BinaryWriter2() = default;
    // The stream to write to and the header whose version byte rules the encoding.
    BinaryWriter2(RemotingStreamBase* stream, const RemotingHeader* header, bool dataTagging);

    void Bind(RemotingStreamBase* stream, const RemotingHeader* header, bool dataTagging);
    void SetDataTagging(bool on) noexcept { this->dataTagging = on; }
    void SetConnectionId(std::uint32_t id) noexcept { this->connectionId = id; }
    bool HasDataTagging() const noexcept { return this->dataTagging; }
    int GetVersion() const noexcept;
    bool IsResponseStarted() const noexcept { return this->responseStarted; }
    void ResetResponseStarted() noexcept { this->responseStarted = false; }
    RemotingStreamBase* GetStream() const noexcept { return this->stream; }
    const RemotingHeader* GetHeader() const noexcept { return this->header; }

    int WriteTag(std::uint8_t tag);
    int Write(const void* bytes, std::int32_t n);
    std::int32_t WriteStreamData(const std::uint8_t* bytes, std::int32_t n);
    int WriteUint8(std::uint8_t value, bool raw);
    int WriteUint16(std::uint16_t value, bool raw);
    int WriteUint32(std::uint32_t value, bool raw);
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

    [[noreturn]] void AbortConnection(std::int32_t code);

private:
    void WriteErrorHead(const char* category, std::uint32_t code, std::uint32_t elements);
    void FinishError(bool flush);
    void FlushOrAbort(bool endOfDatagram);

    RemotingStreamBase* stream = nullptr;
    const RemotingHeader* header = nullptr;
    bool dataTagging = false;
    bool responseStarted = false;
    std::uint32_t connectionId = 0;
};

} // namespace CommonRemoting
