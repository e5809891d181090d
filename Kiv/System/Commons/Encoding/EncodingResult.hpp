#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Commons::Encoding
{

// The outcome of every Base64 and UTF-16 operation.
enum class EncodingResult : std::int32_t
{
    None = 0,
    Success = 1,
    // Only a part of the input was converted.
    Partial = 2,
    InvalidChar = 3,
    Error = 4,
    // Nothing to convert (empty input), or the converter did not convert.
    NoConversion = 5,
    // Malformed input (Base64 text whose length is not a multiple of 4).
    InvalidArgument = 6,
    // The output buffer could not be allocated.
    OutOfMemory = 7,
    // Any other outcome of the converter.
    Unspecified = 512,
};

const Kiv::EnumDictionary<EncodingResult>& GetEnumDictionary(EncodingResult);

KIV_ENUM_STREAM_OPERATORS(EncodingResult)

} // namespace Kiv::System::Commons::Encoding
