#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

namespace Kiv::System::NmPayload::Device
{

// The NTP server configuration was updated, or updating it failed
// ("Kiv.Device.Interface.NtpConfigurationChanged" / "...Failed"); the flag
// only picks the format string.
class NtpConfigurationChangedPayload : public FieldsPayload<NtpConfigurationChangedPayload, String, String>
{
public:
    NtpConfigurationChangedPayload(const String& changedParameter, const String& value, bool changed)
        : FieldsPayload(GetFormatString(changed), changedParameter, value)
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(NtpConfigurationChangedPayload, const char*, const char*, bool)
    explicit NtpConfigurationChangedPayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    static String GetFormatString(bool changed)
    {
        return changed ? "Update NTP nameservers: {0} = {1}" : "Configuring NTP nameservers failed: {0} = {1}";
    }

    String GetChangedParameter() const { return Get<0>(); }
    String GetValue() const { return Get<1>(); }
};

} // namespace Kiv::System::NmPayload::Device
