#pragma once

#include "Kiv/System/Rsc/Services/IRscSerializable.hpp"
#include "Kiv/System/Rsc/Services/RscCodec.hpp"
#include "Kiv/System/Rsc/Services/RscReader.hpp"
#include "Kiv/System/Rsc/Services/RscWriter.hpp"

#include <cstdint>

namespace Kiv::System::Rsc::Tests::RoundTrip
{

// An 8-bit enumeration: travels as Uint8.
enum class Color : std::uint8_t
{
    Red = 1,
    Green = 2,
    Blue = 3,
};

// A 32-bit enumeration: travels as Int32.
enum class Verdict : std::int32_t
{
    Less = -1,
    Equal = 0,
    Greater = 1,
};

// A struct value of two tagged fields.
class Point : public Kiv::System::Rsc::Services::IRscSerializable
{
public:
    Point() = default;
    Point(std::int32_t x, std::int32_t y) : x(x), y(y) {}

    static constexpr std::uint32_t GetFieldCount() noexcept { return 2; }

    void Serialize(Kiv::System::Rsc::Services::RscWriter& writer) const override
    {
        writer.Write(x);
        writer.Write(y);
    }
    void Deserialize(Kiv::System::Rsc::Services::RscReader& reader) override
    {
        reader.Read(x);
        reader.Read(y);
    }

    friend bool operator==(const Point& a, const Point& b) noexcept { return a.x == b.x && a.y == b.y; }

    std::int32_t x = 0;
    std::int32_t y = 0;
};

} // namespace Kiv::System::Rsc::Tests::RoundTrip
