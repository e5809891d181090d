#include "Kiv/Plc/Commons/Internal/Esm/Realtime/CommonTimeModelSettings.hpp"

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeModelRules.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

void CommonTimeModelSettings::Validate() const
{
    TimeModelRules::RequirePositive(this->ResolutionTimegrid,
                                    "commonTimeModelSettings.ResolutionTimegrid {}us must be greater zero");
    TimeModelRules::RequireNotNegative(
        this->OffsetSystickToTimeWindows,
        "commonTimeModelSettings.OffsetSystickToTimeWindows) {}us must be greater or eqal zero");
    if (this->OffsetSystickToTimeWindows != Duration::zero())
    {
        TimeModelRules::RequireMultiple(this->ResolutionTimegrid, this->OffsetSystickToTimeWindows,
                                        "commonTimeModelSettings.ResolutionTimegrid {}us must be an integer multiple "
                                        "of commonTimeModelSettings.OffsetSystickToTimeWindows {}us");
    }
}

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
