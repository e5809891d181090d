#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

namespace Kiv::System::NmPayload::Io::ProfinetStack
{

// The IP configuration of the PROFINET interface was set by DCP ("<component>.SetInterfaceAddress").
class InterfaceAddressPayload : public FieldsPayload<InterfaceAddressPayload, String, String, String, bool>
{
public:
    InterfaceAddressPayload(String ipAddress, const String& netmask, const String& gateway, bool isVolatile)
        : FieldsPayload("Interface address changed to: IP={} Netmask={} Gateway={} IsVolatile={}", ipAddress, netmask,
              gateway, isVolatile)
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(InterfaceAddressPayload, const char*, const char*, const char*, bool)
    explicit InterfaceAddressPayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    String GetIpAddress() const { return Get<0>(); }
    String GetNetmask() const { return Get<1>(); }
    String GetGateway() const { return Get<2>(); }
    bool IsVolatile() const { return Get<3>(); }
};

} // namespace Kiv::System::NmPayload::Io::ProfinetStack
