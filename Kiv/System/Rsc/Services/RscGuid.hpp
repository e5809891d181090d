#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Configuration/Uuid.hpp"

#include <array>
#include <cstdint>

namespace Kiv::System::Rsc::Services
{

class RscReader;
class RscWriter;

// A UUID as remote calls carry it: 16 bytes in little-endian field order (the
// first three fields byte-reversed, the last eight bytes as they are).
class RscGuid
{
public:
    static constexpr std::size_t Size = 16;

    RscGuid() noexcept = default;
    explicit RscGuid(const Kiv::System::Commons::Configuration::Uuid& uuid) noexcept;

    Kiv::System::Commons::Configuration::Uuid ToUuid() const;
    String ToString() const;

    // The 16 raw bytes, no tag: the caller writes the tag or object type first.
    void Read(RscReader& reader);
    void Write(RscWriter& writer) const;

    const std::array<std::uint8_t, Size>& GetBytes() const noexcept { return bytes; }
    std::array<std::uint8_t, Size>& GetBytes() noexcept { return bytes; }

    friend bool operator==(const RscGuid& a, const RscGuid& b) noexcept = default;

private:
    std::array<std::uint8_t, Size> bytes{};
};

} // namespace Kiv::System::Rsc::Services
