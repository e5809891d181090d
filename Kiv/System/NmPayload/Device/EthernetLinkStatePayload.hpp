#pragma once

#include "Kiv/System/NmPayload/Device/DeviceStates.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

#include <cstdint>

namespace Kiv::System::NmPayload::Device
{

// A port of an Ethernet interface changed its link state
// ("Kiv.Device.Interface.EthernetLinkStateChanged").
class EthernetLinkStatePayload
    : public FieldsPayload<EthernetLinkStatePayload, std::uint32_t, std::uint32_t, EthernetLinkState>
{
public:
    EthernetLinkStatePayload(std::uint32_t interface, std::uint32_t port, EthernetLinkState state)
        : FieldsPayload("Link state changed: interface {}, port {}, status: {}", interface, port, state)
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(EthernetLinkStatePayload, std::uint32_t, std::uint32_t, EthernetLinkState)
    explicit EthernetLinkStatePayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    std::uint32_t GetInterface() const { return Get<0>(); }
    std::uint32_t GetPort() const { return Get<1>(); }
    EthernetLinkState GetState() const { return Get<2>(); }
};

} // namespace Kiv::System::NmPayload::Device
