#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Commons::Sanitization::Filters
{

// Whether a coding filter encodes, decodes or copies.
enum class CodingFilterMode : std::int32_t
{
    None = 0,
    EncoderMode = 1,
    DecoderMode = 2,
};

const Kiv::EnumDictionary<CodingFilterMode>& GetEnumDictionary(CodingFilterMode);

KIV_ENUM_STREAM_OPERATORS(CodingFilterMode)

} // namespace Kiv::System::Commons::Sanitization::Filters
