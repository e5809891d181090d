#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>

namespace Kiv::Plc::Commons::Services::Internal
{

// What the PLC manager does when a start delay runs out.
enum class DelayTimeoutBehaviour : std::int32_t
{
    None = 0,
    Continue = 1,
    Suspend = 2,
};

const Kiv::EnumDictionary<DelayTimeoutBehaviour>& GetEnumDictionary(DelayTimeoutBehaviour);
KIV_ENUM_STREAM_OPERATORS(DelayTimeoutBehaviour)

} // namespace Kiv::Plc::Commons::Services::Internal
