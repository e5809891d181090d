#pragma once

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/CommonTimeModelSettings.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/MasterIoTimeModelCalculation.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/MasterIoTimeModelSettings.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

// Validates the master-I/O time model and computes its calculation. Pure:
// reads its arguments only, now included.
class MasterIoTimeModelCalculator
{
public:
    MasterIoTimeModelCalculator() = delete;

    // ArgumentOutOfRangeException with the message of the first broken rule.
    static void Validate(const CommonTimeModelSettings& commonSettings, const MasterIoTimeModelSettings& settings,
                         const MasterIoTimeModelConfig& config);

    // The first cycle starts on the first whole millisecond after
    // now + OffsetStartup, shifted by the systick offset.
    static MasterIoTimeModelCalculation Init(const CommonTimeModelSettings& commonSettings,
                                             const MasterIoTimeModelSettings& settings,
                                             const MasterIoTimeModelConfig& config, TimePoint now);
};

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
