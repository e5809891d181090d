#pragma once

#include "Kiv/System/Commons/Encoding/EncodingResult.hpp"

#include <cstdint>

namespace Kiv::System::Commons::Encoding
{

// UTF-16 to UTF-8 and back in buffers the caller supplies, through the
// standard library's UTF-8/UTF-16 converter (code points up to U+10FFFF, a
// byte-order mark converted like any other character).
//
// The target needs room for targetSize + 1 units: at most targetSize units are
// written, then always one zero unit after the last unit written. written
// counts the units produced, without that zero. The conversion stops before a
// character that does not fit or is invalid (an unpaired surrogate, an
// ill-formed UTF-8 sequence, a surrogate encoded in UTF-8 among them, a code
// point above U+10FFFF); the result is then Partial. An empty source writes the zero unit and gives NoConversion.
//
// A null target, or a null source with a length, gives InvalidArgument with
// written 0 (and, when there is a target, a zero unit at its start).
class Utf16
{
public:
    static EncodingResult ConvertToUtf8(const char16_t* source, std::uint32_t sourceLength, char* target,
        std::uint32_t targetSize, std::uint32_t& written);

    static EncodingResult ConvertFromUtf8(const char* source, std::uint32_t sourceLength, char16_t* target,
        std::uint32_t targetSize, std::uint32_t& written);
};

} // namespace Kiv::System::Commons::Encoding
