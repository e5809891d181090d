#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>

namespace Kiv::Plc::Commons::Domain
{

// The outcome of one component's PLC life-cycle or download-change step.
enum class DcgResultType : std::uint32_t
{
    None = 0,     // nothing to say about the step
    Success = 1,
    Refused = 2,  // the download change is vetoed; the message says why
};

const Kiv::EnumDictionary<DcgResultType>& GetEnumDictionary(DcgResultType);
KIV_ENUM_STREAM_OPERATORS(DcgResultType)

} // namespace Kiv::Plc::Commons::Domain
