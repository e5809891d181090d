#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"
#include "Kiv/System/NmPayload/Io/ProfinetStack/PnStationType.hpp"

namespace Kiv::System::NmPayload::Io::ProfinetStack
{

// The BF or SF LED state of a station changed ("<component>.PnStationStateChanged"):
// the LED states are written into the format string, component and station
// type fill its two open placeholders.
class PnStationStatePayload : public FieldsPayload<PnStationStatePayload, String, PnStationType, bool, bool>
{
public:
    PnStationStatePayload(const String& componentName, PnStationType stationType, bool bfLed, bool sfLed)
        : FieldsPayload(FormatString(bfLed, sfLed), componentName, stationType, bfLed, sfLed)
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(PnStationStatePayload, const char*, PnStationType, bool, bool)
    explicit PnStationStatePayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    String LedStateToString(bool on) const { return LedText(on); }
    String GetFormatstring(bool bfLed, bool sfLed) const { return FormatString(bfLed, sfLed); }

    String GetComponentName() const { return Get<0>(); }
    PnStationType GetStationType() const { return Get<1>(); }
    bool GetBfLed() const { return Get<2>(); }
    bool GetSfLed() const { return Get<3>(); }

private:
    static String LedText(bool on) { return on ? "On" : "Off"; }
    static String FormatString(bool bfLed, bool sfLed)
    {
        return String::Format("Led state changed: {} ({}), BF={}, SF={}", "{}", "{}", LedText(bfLed), LedText(sfLed));
    }
};

} // namespace Kiv::System::NmPayload::Io::ProfinetStack
