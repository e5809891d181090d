#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>

namespace Kiv::System::Acf::Internal
{

// Whether a process is the main process of the system or one that the main
// process started.
enum class ProcessKind : std::int32_t
{
    None = 0,
    Main = 1,
    Child = 2,
};

const Kiv::EnumDictionary<ProcessKind>& GetEnumDictionary(ProcessKind);

KIV_ENUM_STREAM_OPERATORS(ProcessKind)

} // namespace Kiv::System::Acf::Internal
