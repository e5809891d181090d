#include "Kiv/System/NmPayload/SystemWatchdog/SystemWatchdogStateChangedPayload.hpp"

namespace Kiv::System::NmPayload::SystemWatchdog
{

const Kiv::EnumDictionary<WatchdogStatusInfo>& GetEnumDictionary(WatchdogStatusInfo)
{
    using W = WatchdogStatusInfo;
    static const Kiv::EnumDictionary<W> dictionary("", {{W::None, "None"}, {W::NoWatchdog, "NoWatchdog"},
                                                           {W::WatchdogOccurred, "WatchdogOccurred"},
                                                           {W::WatchdogQuit, "WatchdogQuit"}});
    return dictionary;
}

} // namespace Kiv::System::NmPayload::SystemWatchdog
