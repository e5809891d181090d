#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Encoding/EncodingResult.hpp"

#include <cstdint>
#include <vector>

namespace Kiv::System::Commons::Encoding
{

// Base64 in the standard alphabet with padding and in the URL-safe alphabet
// without padding (RFC 4648, sections 4 and 5), through OpenSSL's base64
// filter in one-line mode: encoded text never holds a line break, and decoding
// expects one line.
//
// No operation throws for bad input: every failure is a result, logged at
// Error through the class logger (which needs the process's log manager).
// Outputs of type String are changed on Success only. Each call builds its own
// filter chain, so every operation may run on any thread.
class Base64 : private Diagnostics::Logging::Loggable<Base64>
{
public:
    using Bytes = std::vector<unsigned char>;

public:
    static EncodingResult Encode(const Bytes& input, Bytes& output);
    static EncodingResult Encode(const Bytes& input, String& output);
    static EncodingResult Encode(const String& input, Bytes& output);
    static EncodingResult Encode(const String& input, String& output);

    // The standard encoding with "+" as "-", "/" as "_" and no "=" padding.
    static EncodingResult EncodeUrl(const String& input, String& output);
    static EncodingResult EncodeUrl(const String& input, Bytes& output);

    static EncodingResult Decode(const String& input, Bytes& output);
    static EncodingResult Decode(const String& input, String& output);

    // Turns "-" and "_" back into "+" and "/", pads with "=" to a multiple of
    // four characters and decodes.
    static EncodingResult DecodeUrl(const String& input, Bytes& output);
    static EncodingResult DecodeUrl(const String& input, String& output);

    // Empty or null input clears the output (NoConversion); on Error the output
    // stays as it was.
    static EncodingResult EncodeInternal(const unsigned char* data, std::uint32_t length, Bytes& output);

    // Reads exactly length characters, zero characters included. Empty or null
    // input, and a length that is not a multiple of 4, clear the output. Only
    // a text that decodes to its full length is a Success: the filter stops at
    // the first part it cannot decode, and what it decoded before that is no
    // result (Error, the output then zero-filled).
    static EncodingResult DecodeInternal(const char* data, std::uint32_t length, Bytes& output);
};

} // namespace Kiv::System::Commons::Encoding
