#include "Kiv/Plc/Commons/Internal/Esm/Realtime/EsmTimeModelCalculator.hpp"

#include <numeric>

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeModelRules.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

namespace
{

constexpr Duration systick = std::chrono::milliseconds(1);

EsmTimeModelCalculation MakeCalculation(const EsmTimeModelConfig& config, TimePoint first)
{
    EsmTimeModelCalculation calculation;
    calculation.SeqNoVarsWrite = 0;
    calculation.TpFirst = first;
    calculation.SyncPointInterval = config.SyncPointInterval;
    calculation.WatchdogInterval = config.WatchdogInterval;
    calculation.IoInterval = config.IoInterval;
    return calculation;
}

std::int64_t PositiveRemainder(std::int64_t value, std::int64_t divisor)
{
    const std::int64_t remainder = value % divisor;
    return remainder < 0 ? remainder + divisor : remainder;
}

} // namespace

void EsmTimeModelCalculator::Validate(const CommonTimeModelSettings& commonSettings,
                                      const EsmTimeModelSettings& settings, const EsmTimeModelConfig& config)
{
    commonSettings.Validate();
    TimeModelRules::RequirePositive(settings.SyncPointIntervalMin,
                                    "esmTimeModelSettings.SyncPointIntervalMin {}us must be greater zero");
    TimeModelRules::RequirePositive(config.SyncPointInterval,
                                    "esmTimeModelConfig.SyncPointInterval {}us must be greater zero");
    TimeModelRules::RequirePositive(config.WatchdogInterval,
                                    "esmTimeModelConfig.WatchdogInterval {}us must be greater zero");
    TimeModelRules::RequirePositive(config.IoInterval, "esmTimeModelConfig.IoInterval {}us must be greater zero");
    TimeModelRules::RequireMultiple(config.SyncPointInterval, settings.SyncPointIntervalMin,
                                    "esmTimeModelConfig.SyncPointInterval {}us must be an integer multiple of "
                                    "esmTimeModelSettings.SyncPointIntervalMin {}us");
    TimeModelRules::RequireMultiple(config.SyncPointInterval, commonSettings.ResolutionTimegrid,
                                    "esmTimeModelConfig.SyncPointInterval {}us must be an integer multiple of "
                                    "commonTimeModelSettings.ResolutionTimegrid {}us");
    TimeModelRules::RequireMultiple(config.SyncPointInterval, config.WatchdogInterval,
                                    "esmTimeModelConfig.SyncPointInterval {}us must be an integer multiple of "
                                    "esmTimeModelConfig.WatchdogInterval {}us");
    TimeModelRules::RequireMultiple(config.SyncPointInterval, config.IoInterval,
                                    "esmTimeModelConfig.SyncPointInterval {}us must be an integer multiple of "
                                    "esmTimeModelConfig.IoInterval {}us");
}

void EsmTimeModelCalculator::Validate(const CommonTimeModelSettings& commonSettings,
                                      const EsmTimeModelSettings& settings, const EsmTimeModelConfig& config,
                                      const MasterIoTimeModelCalculation& masterIoCalculation)
{
    Validate(commonSettings, settings, config);
    TimeModelRules::RequirePositive(masterIoCalculation.MasterIoInterval,
                                    "masterIoTimeModelCalculation.MasterIoInterval {}us must be greater zero");
}

EsmTimeModelCalculation EsmTimeModelCalculator::Init(const CommonTimeModelSettings& commonSettings,
                                                     const EsmTimeModelSettings& settings,
                                                     const EsmTimeModelConfig& config, TimePoint now)
{
    Validate(commonSettings, settings, config);
    return MakeCalculation(
        config, TimeModelRules::NextSystick(now + settings.OffsetStartup, commonSettings.OffsetSystickToTimeWindows));
}

EsmTimeModelCalculation EsmTimeModelCalculator::Init(const CommonTimeModelSettings& commonSettings,
                                                     const EsmTimeModelSettings& settings,
                                                     const EsmTimeModelConfig& config,
                                                     const MasterIoTimeModelCalculation& masterIoCalculation,
                                                     TimePoint now)
{
    const Duration interval = masterIoCalculation.MasterIoInterval;
    if (interval == Duration::zero())
    {
        return Init(commonSettings, settings, config, now);
    }
    Validate(commonSettings, settings, config, masterIoCalculation);
    const TimePoint masterFirst = masterIoCalculation.TpFirst;
    const std::int64_t n = (now + settings.OffsetStartup - masterFirst) / interval;
    TimePoint first = masterFirst + (n + 1) * interval;
    const std::int64_t step = interval.count() % systick.count();
    if (step != 0)
    {
        // The cycle starts step through the millisecond in steps of the
        // interval's remainder: they reach the systick grid only when the
        // gap to it is a multiple of gcd(step, 1 ms), and then within
        // 1 ms / gcd steps. A master off that grid would loop for ever.
        const std::int64_t gap = PositiveRemainder(
            (first - commonSettings.OffsetSystickToTimeWindows).time_since_epoch().count(), systick.count());
        const std::int64_t divisor = std::gcd(step, systick.count());
        if (gap % divisor != 0)
        {
            throw Kiv::System::Commons::ArgumentOutOfRangeException(
                "No cycle start of masterIoTimeModelCalculation (TpFirst {}ns, MasterIoInterval {}ns) lies on the "
                "systick grid of commonTimeModelSettings.OffsetSystickToTimeWindows {}us",
                masterFirst.time_since_epoch().count(), interval.count(),
                commonSettings.OffsetSystickToTimeWindows.count() / 1000);
        }
        while ((first - commonSettings.OffsetSystickToTimeWindows).time_since_epoch() % systick != Duration::zero())
        {
            first += interval;
        }
    }
    return MakeCalculation(config, first);
}

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
