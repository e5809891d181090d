#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

// The states that the device notifications carry, stored by name.
namespace Kiv::System::NmPayload::Device
{

enum class EthernetLinkState : std::uint8_t
{
    Down = 0,
    Up = 1,
    None = 0xFF,
};

enum class PciDeviceState : std::uint8_t
{
    Ok = 1,
    Diagnosis = 2,
    Error = 3,
};

enum class PowerSupplySource : std::int32_t
{
    None = 0,
    X1 = 1,
    X2 = 2,
};

enum class PowerSupplyStatus : std::int32_t
{
    Off = 0,
    On = 1,
};

const Kiv::EnumDictionary<EthernetLinkState>& GetEnumDictionary(EthernetLinkState);
const Kiv::EnumDictionary<PciDeviceState>& GetEnumDictionary(PciDeviceState);
const Kiv::EnumDictionary<PowerSupplySource>& GetEnumDictionary(PowerSupplySource);
const Kiv::EnumDictionary<PowerSupplyStatus>& GetEnumDictionary(PowerSupplyStatus);
KIV_ENUM_STREAM_OPERATORS(EthernetLinkState)
KIV_ENUM_STREAM_OPERATORS(PciDeviceState)
KIV_ENUM_STREAM_OPERATORS(PowerSupplySource)
KIV_ENUM_STREAM_OPERATORS(PowerSupplyStatus)

} // namespace Kiv::System::NmPayload::Device
