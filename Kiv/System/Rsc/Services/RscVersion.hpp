#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>

namespace Kiv::System::Rsc::Services
{

class RscReader;
class RscWriter;

// A four-part version as remote calls carry it.
class RscVersion
{
public:
    RscVersion() noexcept = default;
    // Braced member initialisers: glibc has function-like macros named major and minor.
    RscVersion(std::uint32_t major, std::uint32_t minor, std::uint32_t patch, std::uint32_t build) noexcept
        : major{major}, minor{minor}, patch{patch}, build{build}
    {
    }

    // Four raw 32-bit values, no tag, in the order major, minor, build, patch.
    void Read(RscReader& reader);
    void Write(RscWriter& writer) const;

    // "major.minor.patch.build", each number in its full 32 bits.
    String ToString() const;

    friend bool operator==(const RscVersion& a, const RscVersion& b) noexcept = default;

    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t patch = 0;
    std::uint32_t build = 0;
};

} // namespace Kiv::System::Rsc::Services
