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
class BinaryReader2;
}

namespace Kiv::System::Rsc::Services
{

class RscClientContext;
class RscReader;

// Takes the arguments and results of one remote call out of the transport's
// reader of that call; the mirror of RemotingWriter. Every length and count
// from the peer is checked before use; bad input aborts the connection through
// the transport with the protocol's code (under a client call: RscException
// with that code).
class RemotingReader
{
public:
    // Deepest array nesting that ReadArrayInformation accepts.
    static constexpr std::uint32_t MaxArrayDimensions = 32;

    RemotingReader(CommonRemoting::BinaryReader2& reader, RscReader& rscReader, RscClientContext* clientContext);
    RemotingReader(const RemotingReader&) = delete;
    RemotingReader& operator=(const RemotingReader&) = delete;

    // Bytes that decoding may allocate for the values of this request (array
    // elements, notification fields); the server context sets the server's
    // bound, other readers have none.
    void SetAllocationLimit(std::uint64_t bytes) noexcept { this->allocationLimit = bytes; }
    // Called before decoding allocates that much more. Over the bound: logged
    // at Error, and the connection is aborted with 0x40000009 (array too long)
    // before any further element is read.
    void ChargeAllocation(std::uint64_t bytes);

    bool HasDataTagging() const;
    int GetProtocolVersion() const;
    CommonRemoting::BinaryReader2& GetBinaryReader() const noexcept { return reader; }
    RscReader& GetRscReader() const noexcept { return rscReader; }
    RscClientContext* GetClientContext() const noexcept { return clientContext; }

    // With data tagging reads one byte and checks it: on a client call an
    // exception tag (40) ends the invocation with the server's code and text;
    // any other mismatch logs and aborts the connection with 0x40000007.
    void ReadTag(RscType expected);
    // One raw byte as RscType.
    RscType ReadTag();
    RscType ReadObjectType();
    // One raw byte; end is set when it is End (0).
    RscType ReadEnumeratorTag(bool& end);
    // Exactly n bytes.
    void ReadDataInternal(std::uint8_t* buffer, std::uint32_t n);
    // What is there, up to n bytes; 0 at the end of the data (a transport
    // error other than the end aborts).
    std::uint32_t TryReadDataInternal(std::uint8_t* buffer, std::uint32_t n);
    // Raw 16-bit count.
    std::uint32_t ReadFieldCount();
    // With data tagging: tag 18 and the 16-bit count, which must equal
    // expected (else logged, and the connection aborted with 0x40000007).
    void ReadBeginStruct(std::uint32_t expectedFieldCount);
    // 16-bit below protocol version 3, else 32-bit.
    std::uint32_t ReadArrayLength();
    // Tags 20 and t, then the array length.
    void ReadArrayTag(RscType t, std::uint32_t& n);
    // The rest of an array header whose first 20 the caller has read: further
    // 20s add dimensions (more than MaxArrayDimensions abort with 0x40000007),
    // then the element type (struct: its 16-bit field count), then the length.
    RscArrayInformation ReadArrayInformation();
    // With data tagging RscException 0x40000007 "String encoding already
    // marshalled with data tag"; otherwise one raw byte.
    RscStringEncoding ReadStringEncoding();
    // Reads a string into a buffer of capacity bytes (Utf16: capacity / 2
    // units) and returns the length the peer announced. A longer string keeps
    // the first capacity bytes with a terminator, is skipped to its end, and
    // raises ArgumentOutOfRangeException ("count"); an empty or unterminated
    // one aborts the connection with 0x40000007.
    std::uint32_t ReadStringInternal(char* buffer, std::uint32_t capacity, RscStringEncoding e, bool tagged);
    // 8 raw bytes, the binary form.
    DateTime ReadDateTime();
    // Tag 39 when tagged, one raw byte (9 expected, else logged), raw 32-bit token.
    void ReadSecurityToken(Kiv::System::Security::SecurityToken& token, bool tagged);
    // Tag 34, raw 32-bit length; count and remaining to 0.
    void BeginReadStream(std::int32_t& length, std::int32_t& count, std::int32_t& remaining);
    // With remaining 0 the next chunk length first: -1 ends the stream (false,
    // count 0); any other negative length aborts the connection with
    // 0x40000007. Then between 1 and min(remaining, size) bytes into buffer;
    // count receives how many, remaining is lowered. chunkSize is not used.
    bool ReadStream(std::uint8_t* buffer, std::int32_t size, std::int32_t chunkSize, std::int32_t& count,
        std::int32_t& remaining);

    // One object value into the variant (the reading half of
    // RemotingWriter::WriteObject). IecTime arrives as Int32, the 64-bit IEC
    // types as Int64; Version and Guid raise NotImplementedException, types the
    // form does not carry NotSupportedException "RscType {0} not supported.".
    // Strings longer than the variant's storage raise as ReadStringInternal.
    // clear false: the variant is known to be a default one already.
    template <std::size_t N>
    void ReadObject(RscVariant<N>& value, bool clear = true)
    {
        if (clear)
        {
            value.Clear();
        }
        RscType type = ReadObjectInternal(value.GetDataAddress(), static_cast<std::uint32_t>(N));
        value.SetType(type);
        if (type == RscType::Struct || type == RscType::Array)
        {
            value.SetReader(this);
        }
    }
    // Reads the type byte and the body into storage of capacity bytes; returns
    // the variant type to store.
    RscType ReadObjectInternal(std::uint8_t* storage, std::uint32_t capacity);

private:
    CommonRemoting::BinaryReader2& reader;
    RscReader& rscReader;
    RscClientContext* clientContext;
    std::uint64_t allocationLimit = UINT64_MAX;
    std::uint64_t allocated = 0;
};

} // namespace Kiv::System::Rsc::Services
