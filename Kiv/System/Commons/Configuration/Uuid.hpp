#pragma once

#include "Kiv/BasicString.hpp"

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <iosfwd>

namespace Kiv::System::Commons::Configuration
{

// A 128-bit universally unique identifier (RFC 4122): 16 bytes in the order of
// the text form (byte 0 is written first; the version is the high four bits of
// byte 6, the variant the high bits of byte 8). The default value is the nil
// UUID.
//
// The little-endian GUID layout (a 32-bit and two 16-bit little-endian fields,
// then eight single bytes) is the same 16 bytes with bytes 0 to 3 reversed and
// bytes 4/5 and 6/7 swapped.
//
// A plain value; CreateNew shares no state between calls.
class Uuid
{
public:
    static constexpr std::size_t byteCount = 16;

    Uuid() noexcept;

    // A copy of the nil UUID.
    static Uuid Empty();
    // The 16 bytes at bytes, in stored order.
    static Uuid Create(const unsigned char* bytes);
    // The 16 bytes at bytes, in the little-endian GUID layout.
    static Uuid CreateFromLittleEndian(const unsigned char* bytes);
    // A new random UUID of version 4, from a Mersenne twister seeded afresh
    // from the operating system's entropy for every call.
    static Uuid CreateNew();

    void CopyTo(unsigned char* bytes) const noexcept;
    void CopyLittleEndianTo(unsigned char* bytes) const noexcept;
    void Clear() noexcept;

    // 36 characters: lower-case hexadecimal digits in groups of 8, 4, 4, 4
    // and 12, joined by hyphens.
    String ToString() const;
    // Boost's hash_combine over the bytes, in 32-bit arithmetic.
    std::size_t GetHashValue() const noexcept;

    // Accepts 32 hexadecimal digits, with or without hyphens after the 8th,
    // 12th, 16th and 20th digit (either case), in a text of 32 or 36
    // characters, and a version of 1 to 5. False otherwise, where a well-formed
    // text with another version (the nil UUID) has already been stored in
    // result.
    static bool TryParse(const String& text, Uuid& result);
    // ArgumentException "Invalid format of Uuid string: {0}" where TryParse
    // gives false.
    static Uuid Parse(const String& text);

    friend bool operator==(const Uuid& a, const Uuid& b) noexcept { return a.value == b.value; }

private:
    boost::uuids::uuid value;
};

static_assert(sizeof(Uuid) == Uuid::byteCount);

// The text form with the stream's width, fill, adjustment and uppercase flag;
// the width is reset, flags and fill are restored.
std::ostream& operator<<(std::ostream& os, const Uuid& uuid);
// Reads the 36-character hyphenated form; a malformed text sets the fail
// state and leaves uuid unchanged.
std::istream& operator>>(std::istream& is, Uuid& uuid);

} // namespace Kiv::System::Commons::Configuration
