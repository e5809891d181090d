#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

#include <cstdint>

namespace Kiv::System::NmPayload::Device
{

// A parameter of a network interface was changed, or changing it failed
// ("Kiv.Device.Interface.NetworkConfigurationChanged" / "...Failed"); the
// flag only picks the format string.
class NetworkConfigurationChangedPayload
    : public FieldsPayload<NetworkConfigurationChangedPayload, std::uint32_t, String, String>
{
public:
    NetworkConfigurationChangedPayload(
        std::uint32_t deviceId, const String& changedParameter, const String& value, bool changed)
        : FieldsPayload(GetFormatString(changed), deviceId, changedParameter, value)
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(NetworkConfigurationChangedPayload, std::uint32_t, const char*, const char*, bool)
    explicit NetworkConfigurationChangedPayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    static String GetFormatString(bool changed)
    {
        return changed ? "Configuration of network interface {0} changed: {1} = {2}"
                       : "Configuration of network interface {0} failed: {1} = {2}";
    }

    std::uint32_t GetDeviceId() const { return Get<0>(); }
    String GetChangedParameter() const { return Get<1>(); }
    String GetValue() const { return Get<2>(); }
    String GetValued() const { return GetValue(); }
};

} // namespace Kiv::System::NmPayload::Device
