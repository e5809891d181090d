#include "Kiv/Plc/Commons/Domain/PlcStopReason.hpp"

namespace Kiv::Plc::Commons::Domain
{

const Kiv::EnumDictionary<PlcStopReason>& GetEnumDictionary(PlcStopReason)
{
    static const Kiv::EnumDictionary<PlcStopReason> dictionary("",
        {
            {PlcStopReason::None, "None"},
            {PlcStopReason::PlcStop, "PlcStop"},
            {PlcStopReason::PlcError, "PlcError"},
            {PlcStopReason::SystemShutdown, "SystemShutdown"},
            {PlcStopReason::SystemTerminate, "SystemTerminate"},
        });
    return dictionary;
}

} // namespace Kiv::Plc::Commons::Domain
