#pragma once

#include <cstdint>

namespace Kiv::System::Commons::Io::Compression
{

// How a name lookup in an archive compares names; the values are those that
// minizip's lookup takes.
enum class CaseSensitivity : std::int32_t
{
    PlatformDefault = 0,
    CaseSensitive = 1,
    CaseInsensitive = 2
};

} // namespace Kiv::System::Commons::Io::Compression
