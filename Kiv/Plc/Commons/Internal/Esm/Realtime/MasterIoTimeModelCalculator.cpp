#include "Kiv/Plc/Commons/Internal/Esm/Realtime/MasterIoTimeModelCalculator.hpp"

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeModelRules.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

void MasterIoTimeModelCalculator::Validate(const CommonTimeModelSettings& commonSettings,
                                           const MasterIoTimeModelSettings& /*settings*/,
                                           const MasterIoTimeModelConfig& config)
{
    commonSettings.Validate();
    TimeModelRules::RequirePositive(config.Interval, "masterIoTimeModelConfig.Interval {}us must be greater zero");
    TimeModelRules::RequireMultiple(config.Interval, commonSettings.ResolutionTimegrid,
                                    "masterIoTimeModelConfig.Interval {}us must be an integer multiple of "
                                    "commonTimeModelSettings.ResolutionTimegrid {}us");
}

MasterIoTimeModelCalculation MasterIoTimeModelCalculator::Init(const CommonTimeModelSettings& commonSettings,
                                                               const MasterIoTimeModelSettings& settings,
                                                               const MasterIoTimeModelConfig& config, TimePoint now)
{
    Validate(commonSettings, settings, config);
    MasterIoTimeModelCalculation calculation;
    calculation.SeqNoVarsWrite = 0;
    calculation.MasterIoInterval = config.Interval;
    calculation.TpFirst = TimeModelRules::NextSystick(now + settings.OffsetStartup,
                                                      commonSettings.OffsetSystickToTimeWindows);
    return calculation;
}

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
