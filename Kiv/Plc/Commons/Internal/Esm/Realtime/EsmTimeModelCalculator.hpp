#pragma once

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/CommonTimeModelSettings.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/EsmTimeModelCalculation.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/EsmTimeModelSettings.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/MasterIoTimeModelCalculation.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

// Validates the Esm time model and computes its calculation, alone or aligned
// to a master's I/O cycle. Pure: reads its arguments only, now included.
class EsmTimeModelCalculator
{
public:
    EsmTimeModelCalculator() = delete;

    // Rules 1 to 11; ArgumentOutOfRangeException with the message of the
    // first broken one.
    static void Validate(const CommonTimeModelSettings& commonSettings, const EsmTimeModelSettings& settings,
                         const EsmTimeModelConfig& config);
    // Rules 1 to 11, then the master's interval must be positive.
    static void Validate(const CommonTimeModelSettings& commonSettings, const EsmTimeModelSettings& settings,
                         const EsmTimeModelConfig& config, const MasterIoTimeModelCalculation& masterIoCalculation);

    // The first sync point on the first whole millisecond after
    // now + OffsetStartup, shifted by the systick offset.
    static EsmTimeModelCalculation Init(const CommonTimeModelSettings& commonSettings,
                                        const EsmTimeModelSettings& settings, const EsmTimeModelConfig& config,
                                        TimePoint now);
    // With a master-I/O model in force (MasterIoInterval not 0): the first
    // master cycle start after now + OffsetStartup that also lies on the
    // systick grid. A master whose cycle starts never reach that grid raises
    // ArgumentOutOfRangeException.
    static EsmTimeModelCalculation Init(const CommonTimeModelSettings& commonSettings,
                                        const EsmTimeModelSettings& settings, const EsmTimeModelConfig& config,
                                        const MasterIoTimeModelCalculation& masterIoCalculation, TimePoint now);
};

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
