#pragma once

#include "Kiv/Plc/Commons/DataType.hpp"
#include "Kiv/System/Rsc/Services/RscType.hpp"

#include <cstdint>

namespace Kiv::Plc::Commons
{

// One type code with the questions that buffers, connectors and the meta types
// ask of it. The size and alignment tables hold the pointer codes with the
// size of a pointer on the running target; every lookup is a constant switch,
// so it is safe from task threads and never inserts anything.
class DataTypeEnum
{
public:
    constexpr DataTypeEnum() noexcept = default;
    constexpr DataTypeEnum(DataType value) noexcept : value(value) {}
    constexpr operator DataType() const noexcept { return value; }
    constexpr DataType GetValue() const noexcept { return value; }

    // Size of the full code, every flag kept: array and enum codes give 0.
    std::uint32_t GetSize() const noexcept { return LookupSize(value); }
    // Size with the Array and Enum flags cleared.
    std::uint32_t GetBaseSize() const noexcept { return LookupSize(value & ~(DataType::Array | DataType::Enum)); }
    // Alignment with the Array and Enum flags cleared.
    std::uint32_t GetDataAlignment() const noexcept
    {
        return LookupAlignment(value & ~(DataType::Array | DataType::Enum));
    }
    Kiv::System::Rsc::Services::RscType GetRscType() const noexcept;
    // Clears Pointer and Reference; Array and Enum stay.
    void ResetIndirection() noexcept { value &= ~(DataType::Pointer | DataType::Reference); }

    // The tables themselves (0 for a code that they lack).
    static std::uint32_t LookupSize(DataType code) noexcept;
    static std::uint32_t LookupAlignment(DataType code) noexcept;

private:
    DataType value = DataType::None;
};

} // namespace Kiv::Plc::Commons
