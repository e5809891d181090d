#include "Kiv/System/NmPayload/Device/DeviceStates.hpp"

namespace Kiv::System::NmPayload::Device
{

const Kiv::EnumDictionary<EthernetLinkState>& GetEnumDictionary(EthernetLinkState)
{
    static const Kiv::EnumDictionary<EthernetLinkState> dictionary("",
        {{EthernetLinkState::Down, "Down"}, {EthernetLinkState::Up, "Up"}, {EthernetLinkState::None, "None"}});
    return dictionary;
}

const Kiv::EnumDictionary<PciDeviceState>& GetEnumDictionary(PciDeviceState)
{
    static const Kiv::EnumDictionary<PciDeviceState> dictionary("",
        {{PciDeviceState::Ok, "Ok"}, {PciDeviceState::Diagnosis, "Diagnosis"}, {PciDeviceState::Error, "Error"}});
    return dictionary;
}

const Kiv::EnumDictionary<PowerSupplySource>& GetEnumDictionary(PowerSupplySource)
{
    static const Kiv::EnumDictionary<PowerSupplySource> dictionary("",
        {{PowerSupplySource::None, "None"}, {PowerSupplySource::X1, "X1"}, {PowerSupplySource::X2, "X2"}});
    return dictionary;
}

const Kiv::EnumDictionary<PowerSupplyStatus>& GetEnumDictionary(PowerSupplyStatus)
{
    static const Kiv::EnumDictionary<PowerSupplyStatus> dictionary(
        "", {{PowerSupplyStatus::Off, "Off"}, {PowerSupplyStatus::On, "On"}});
    return dictionary;
}

} // namespace Kiv::System::NmPayload::Device
