#pragma once

#include <cstdint>

namespace Kiv::System::Rsc::Services
{

// How an enumerator parameter travels; fixed per parameter by the generated
// code, so both sides agree.
enum class RscEnumeratorMode : std::uint8_t
{
    // Tag 35, each element behind its type byte, the End byte last.
    Standard = 0,
    // An array header with the length given at the start, then the element bodies.
    Array = 1,
};

} // namespace Kiv::System::Rsc::Services
