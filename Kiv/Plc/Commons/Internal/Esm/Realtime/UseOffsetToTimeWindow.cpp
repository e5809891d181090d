#include "Kiv/Plc/Commons/Internal/Esm/Realtime/UseOffsetToTimeWindow.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

const Kiv::EnumDictionary<UseOffsetToTimeWindow>& GetEnumDictionary(UseOffsetToTimeWindow)
{
    static const Kiv::EnumDictionary<UseOffsetToTimeWindow> dictionary(
        "", {{UseOffsetToTimeWindow::None, "None"},
             {UseOffsetToTimeWindow::Task, "Task"},
             {UseOffsetToTimeWindow::Watchdog, "Watchdog"},
             {UseOffsetToTimeWindow::Io, "Io"}});
    return dictionary;
}

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
