#include "Kiv/System/NmPayload/Acf/SystemManagerState.hpp"

namespace Kiv::System::NmPayload::Acf
{

const Kiv::EnumDictionary<SystemManagerState>& GetEnumDictionary(SystemManagerState)
{
    static const Kiv::EnumDictionary<SystemManagerState> dictionary("",
        {{SystemManagerState::None, "None"}, {SystemManagerState::Ready, "Ready"},
            {SystemManagerState::Stop, "Stop"}, {SystemManagerState::Running, "Running"}});
    return dictionary;
}

} // namespace Kiv::System::NmPayload::Acf
