#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/EnumDictionary.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"
#include "Kiv/System/NmPayload/PayloadText.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::NmPayload::SystemWatchdog
{

enum class WatchdogStatusInfo : std::uint8_t
{
    None = 0,
    NoWatchdog = 1,
    WatchdogOccurred = 2,
    WatchdogQuit = 3,
};

const Kiv::EnumDictionary<WatchdogStatusInfo>& GetEnumDictionary(WatchdogStatusInfo);
KIV_ENUM_STREAM_OPERATORS(WatchdogStatusInfo)

// The state of the system watchdog changed ("Kiv.System.Watchdog.WatchdogStatusChanged").
// Field 0 is the finished text, field 1 the state's number (not its name).
// The start-up setting is the sender's text and prints as it is, braces included.
class SystemWatchdogStateChangedPayload
    : public FieldsPayload<SystemWatchdogStateChangedPayload, std::uint8_t, String>
{
public:
    SystemWatchdogStateChangedPayload(WatchdogStatusInfo newState, const String& plcStartupAllowedConfigValue)
        : FieldsPayload(String::Format(" system watchdog state changed:  new state: {0}  plc startup is: {1} ", newState,
                            PayloadText::EscapeBraces(plcStartupAllowedConfigValue)),
              static_cast<std::uint8_t>(newState), plcStartupAllowedConfigValue)
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(SystemWatchdogStateChangedPayload, WatchdogStatusInfo, const char*)
    explicit SystemWatchdogStateChangedPayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    WatchdogStatusInfo GetNewState() const { return static_cast<WatchdogStatusInfo>(Get<0>()); }
    String GetPlcStartupAllowedConfigValue() const { return Get<1>(); }
};

} // namespace Kiv::System::NmPayload::SystemWatchdog
