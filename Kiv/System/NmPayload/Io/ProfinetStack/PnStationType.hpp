#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::NmPayload::Io::ProfinetStack
{

// Which kind of PROFINET station a notification concerns.
enum class PnStationType : std::int32_t
{
    Controller = 0,
    Device = 1,
};

const Kiv::EnumDictionary<PnStationType>& GetEnumDictionary(PnStationType);
KIV_ENUM_STREAM_OPERATORS(PnStationType)

} // namespace Kiv::System::NmPayload::Io::ProfinetStack
