#pragma once

#include "Kiv/System/Rsc/Services/IRscSerializable.hpp"
#include "Kiv/System/Rsc/Services/RscCodec.hpp"
#include "Kiv/System/Rsc/Services/RscReader.hpp"
#include "Kiv/System/Rsc/Services/RscString.hpp"
#include "Kiv/System/Rsc/Services/RscWriter.hpp"

#include <cstdint>

namespace Kiv::System::Rsc::Services::Tests
{

// A serializable struct of two fields, as services declare them.
struct TestPoint : IRscSerializable
{
    std::int32_t x = 0;
    RscString<16> name;

    TestPoint() = default;
    TestPoint(std::int32_t x, const char* name) : x(x), name(name) {}

    static constexpr std::uint32_t GetFieldCount() { return 2; }

    void Serialize(RscWriter& writer) const override
    {
        writer.Write(x);
        writer.Write(name);
    }
    void Deserialize(RscReader& reader) override
    {
        reader.Read(x);
        reader.Read(name);
    }

    friend bool operator==(const TestPoint& a, const TestPoint& b) { return a.x == b.x && a.name == b.name; }
};

} // namespace Kiv::System::Rsc::Services::Tests
