#pragma once

#include <cstdint>

namespace Kiv::System::Commons::Io
{
class Stream;
}

namespace Kiv::System::Rsc::Services
{

class RemotingReader;
class RemotingWriter;

// Binary data of any length inside one call: tag 34 and the length 0x7FFFFFFF
// (unknown), chunks of a 32-bit length and their bytes, the end mark -1. Idle,
// then begun by BeginWrite or BeginRead, idle again after Flush (writing) or
// after the end mark was read (reading). Never holds the data as a whole:
// copies go through a 4096-byte buffer on the stack, one chunk per buffer.
class RscStream
{
public:
    static constexpr std::int32_t UnknownLength = 0x7FFFFFFF;
    static constexpr std::uint32_t CopyBufferSize = 4096;

    RscStream() noexcept = default;
    explicit RscStream(RemotingWriter& writer) noexcept : writer(&writer) {}
    explicit RscStream(RemotingReader& reader) noexcept : reader(&reader) {}

    RemotingWriter* GetWriter() const noexcept { return writer; }
    RemotingReader* GetReader() const noexcept { return reader; }
    void SetWriter(RemotingWriter* value) noexcept { writer = value; }
    void SetReader(RemotingReader* value) noexcept { reader = value; }
    bool IsBegun() const noexcept { return begun; }

    // InvalidOperationException "Cannot write stream: {reason}" without writer
    // ("writer not set"), when begun already ("yet initialized") or, for Write
    // and Flush, before BeginWrite ("not initialized").
    void BeginWrite();
    // One chunk.
    void Write(const std::uint8_t* data, std::uint32_t length);
    // The end mark; the stream is idle again.
    void Flush();

    // "Cannot read stream: {reason}" as for writing, with "reader not set".
    void BeginRead();
    // Up to size bytes of the current chunk (at least one); 0 at the end of the stream.
    std::int32_t Read(std::uint8_t* buffer, std::int32_t size);
    // Discards the rest of the stream up to and including its end mark (begins
    // reading first when needed).
    void Skip();
    // Bytes a stub reads at most of a request stream the implementation left.
    static constexpr std::uint64_t MaxUnreadDrain = 1024 * 1024;
    // A request stream that was not read to its end mark (not even begun) is
    // read to it, up to maxBytes: the request's remaining data stays on the
    // connection otherwise, which then drops. Beyond the bound the rest is
    // left (and the connection drops as before). Nothing for a stream read
    // to its end or one without reader.
    void DrainUnread(std::uint64_t maxBytes);

    // Sends the whole Commons stream: one chunk per read of up to 4096 bytes,
    // then the end mark.
    void SerializeFrom(Kiv::System::Commons::Io::Stream& source);
    // Receives the whole stream into the Commons stream and flushes it. When
    // copying fails with an exception of the system's family, the rest of the
    // stream is skipped (the next value of the call stays readable) and the
    // exception passes on.
    void DeserializeTo(Kiv::System::Commons::Io::Stream& target);
    // Passes a received stream (source bound to a reader) on into this stream
    // (bound to a writer), and the other way round.
    void SerializeFrom(RscStream& source);
    void DeserializeTo(RscStream& target);

private:
    void CheckWriting(bool mustBeBegun) const;
    void CheckReading(bool mustBeBegun) const;
    // Skip after a failed copy; an exception of the system's family from the
    // skip itself (a broken connection under a client call) must not replace
    // the first failure. A transport abort passes on to its arm point.
    void SkipAfterFailure();

    RemotingWriter* writer = nullptr;
    RemotingReader* reader = nullptr;
    bool begun = false;
    std::int32_t count = 0;
    std::int32_t remaining = 0;
    // Set once the end mark of the stream being read has been consumed.
    bool endRead = false;
};

} // namespace Kiv::System::Rsc::Services
