#pragma once

#include "Kiv/System/Rsc/Services/IRscSerializable.hpp"

#include <cstdint>

namespace Kiv::Plc::Commons::Meta
{

// One dimension of an array: its element count and the index of its first
// element (IEC arrays may start anywhere, also below 0).
class ArrayDimension : public Kiv::System::Rsc::Services::IRscSerializable
{
public:
    ArrayDimension() = default;
    ArrayDimension(std::uint32_t length, std::int32_t lowerBound) : length(length), lowerBound(lowerBound) {}
    explicit ArrayDimension(std::uint32_t length) : length(length) {}

    std::uint32_t GetLength() const noexcept { return length; }
    std::int32_t GetLowerBound() const noexcept { return lowerBound; }

    static constexpr std::uint32_t GetFieldCount() noexcept { return 2; }
    void Serialize(Kiv::System::Rsc::Services::RscWriter& writer) const override;
    void Deserialize(Kiv::System::Rsc::Services::RscReader& reader) override;

    friend bool operator==(const ArrayDimension& a, const ArrayDimension& b) noexcept
    {
        return a.length == b.length && a.lowerBound == b.lowerBound;
    }

private:
    std::uint32_t length = 0;
    std::int32_t lowerBound = 0;
};

} // namespace Kiv::Plc::Commons::Meta
