#pragma once

#include "Kiv/DateTime.hpp"
#include "Kiv/System/Rsc/Services/RscArrayInformation.hpp"
#include "Kiv/System/Rsc/Services/RscStringEncoding.hpp"
#include "Kiv/System/Rsc/Services/RscType.hpp"
#include "Kiv/System/Rsc/Services/RscVariant.hpp"
#include "Kiv/System/Security/SecurityToken.hpp"

#include <cstdint>

namespace CommonRemoting
{
class BinaryWriter2;
}

namespace Kiv::System::Rsc::Services
{

class RscClientContext;
class RscWriter;

// Puts the arguments and results of one remote call into the transport's
// writer of that call, in the system's marshalling format (little-endian; with
// data tagging each value behind its type tag). Under a client call (client
// context set) every transport abort leaves as RscException with the
// transport's code; on the server side aborts pass through to the transport's
// request handling. Holds no state of its own: tagging and protocol version are
// read from the transport writer at each operation.
class RemotingWriter
{
public:
    RemotingWriter(CommonRemoting::BinaryWriter2& writer, RscWriter& rscWriter, RscClientContext* clientContext);
    RemotingWriter(const RemotingWriter&) = delete;
    RemotingWriter& operator=(const RemotingWriter&) = delete;

    bool HasDataTagging() const;
    // The low byte of the remoting header's first word.
    int GetProtocolVersion() const;
    CommonRemoting::BinaryWriter2& GetBinaryWriter() const noexcept { return writer; }
    RscWriter& GetRscWriter() const noexcept { return rscWriter; }
    RscClientContext* GetClientContext() const noexcept { return clientContext; }

    // Tag t, only with data tagging.
    void WriteTag(RscType t);
    // The n bytes as they are.
    void WriteDataInternal(const std::uint8_t* data, std::uint32_t n);
    // Raw byte t.
    void WriteObjectType(RscType t);
    void WriteEnumeratorTag(RscType t);
    // Raw 16-bit n; above 65535 ArgumentOutOfRangeException before writing.
    void WriteFieldCount(std::uint32_t n);
    void WriteStringLength(std::uint32_t n);
    // Raw byte e.
    void WriteStringEncoding(RscStringEncoding e);
    // With data tagging byte 18 and the 16-bit count; nothing without.
    void WriteBeginStruct(std::uint32_t fieldCount);
    // 32-bit from protocol version 3 on; below, 16-bit, and n > 65535 aborts
    // the connection with 0x40000009.
    void WriteArrayLength(std::uint32_t n);
    // Tag 20, tag t, the array length.
    void WriteArrayTag(RscType t, std::uint32_t n);
    // Raw 20 per dimension, the element type (struct: WriteBeginStruct), the length.
    void WriteArrayInformation(const RscArrayInformation& information);
    // For Ansi and Utf8 s is the zero-terminated text, for Utf16 zero-terminated
    // 16-bit units. strlen(s) + 1 > capacity raises ArgumentOutOfRangeException
    // ("pString") before any byte is written. Tagged: the tag of the encoding
    // (outside 1 to 3 aborts with 0x2000000A) and the length-prefixed text with
    // its terminator; untagged: the raw 16-bit length and the text.
    void WriteStringInternal(const char* s, std::uint32_t capacity, RscStringEncoding e, bool tagged);
    // Below protocol version 4 raw bytes 14 and e, from 4 on the raw tag of the
    // encoding; then the untagged string.
    void WriteObjectString(RscStringEncoding e, const void* s);
    // The 64-bit binary form, raw, no tag.
    void WriteDateTime(const DateTime& value);
    // Tag 39 when tagged, raw byte 9, raw 32-bit token.
    void WriteSecurityToken(const Kiv::System::Security::SecurityToken& token, bool tagged);
    // Tag 34, raw 32-bit length (0x7FFFFFFF: unknown).
    void BeginWriteStream(std::int32_t length);
    // Chunks of at most chunkSize bytes, each behind its raw 32-bit length;
    // nothing for n 0. chunkSize must be positive when n is not 0.
    void WriteStream(const std::uint8_t* data, std::uint32_t n, std::int32_t chunkSize);
    // Raw 32-bit end mark 0xFFFFFFFF.
    void EndWriteStream();
    // The response header of the current request, flushed on request.
    void WriteConfirmation(bool flush);
    // Error answers (command 4): code, error name, one argument object (the
    // 32-bit value, or the message; none for a null message). Not flushed.
    void WriteError(const char* name, std::int32_t code, std::int32_t value);
    void WriteError(const char* name, std::int32_t code, const char* message);

    // The object form of a variant (a raw type byte and the body; structs and
    // arrays by their headers, whose elements the caller writes next through a
    // struct or array writer built from the variant). Types the form cannot
    // carry raise NotSupportedException before any byte is written.
    template <std::size_t N>
    void WriteObject(const RscVariant<N>& value)
    {
        WriteObjectInternal(value.GetType(), value.GetDataAddress(), static_cast<std::uint32_t>(N));
        if (value.GetType() == RscType::Struct || value.GetType() == RscType::Array)
        {
            value.SetWriter(this);
        }
    }
    void WriteObjectInternal(RscType type, const std::uint8_t* storage, std::uint32_t capacity);

private:
    CommonRemoting::BinaryWriter2& writer;
    RscWriter& rscWriter;
    RscClientContext* clientContext;
};

} // namespace Kiv::System::Rsc::Services
