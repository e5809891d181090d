#include "Kiv/Plc/Commons/Internal/Esm/Realtime/RateMonotonic.hpp"

#include <string>

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/Auxiliaries.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/RateMonotonicInitializers.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeDomainProxy.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

namespace
{

using Kiv::System::Commons::Diagnostics::Logging::LogFormat;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;

std::string Text(Duration duration)
{
    return std::to_string(duration.count()) + "ns";
}

} // namespace

RateMonotonic::RateMonotonic(TimeModel timeModel, Duration intervalWakeup,
                             UseOffsetToTimeWindow useOffsetToTimeWindow, const IRealtimeClock& clock)
    : clock(clock)
    , intervalWakeup(intervalWakeup)
    , initializer(CreateRateMonotonicInitializer(timeModel))
    , useOffsetToTimeWindow(useOffsetToTimeWindow)
    , sleepSynced(clock)
{
}

RateMonotonic::RateMonotonic(TimeModel timeModel, Duration intervalWakeup, Duration syncPointOffset,
                             const IRealtimeClock& clock)
    : clock(clock)
    , intervalWakeup(intervalWakeup)
    , syncPointOffset(syncPointOffset)
    , useOffsetToTimeWindow(UseOffsetToTimeWindow::None)
    , sleepSynced(clock)
{
    if (intervalWakeup < Duration::zero())
    {
        throw Kiv::System::Commons::ArgumentOutOfRangeException("IntervalWakeup must be positive.");
    }
    this->initializer = CreateRateMonotonicInitializer(timeModel);
}

bool RateMonotonic::Sleep(TimePoint now, TimePoint* pWakeupTime, TimePoint* pPlannedTime)
{
    if (pPlannedTime != nullptr)
    {
        *pPlannedTime = this->tpNext;
    }
    TimePoint wakeup;
    this->GetWakeupTime(now, wakeup);
    return this->sleepSynced.SleepUntil(now, wakeup, pWakeupTime);
}

bool RateMonotonic::Sleep(TimePoint* pWakeupTime, TimePoint* pPlannedTime)
{
    return this->Sleep(this->clock.Now(), pWakeupTime, pPlannedTime);
}

void RateMonotonic::Wakeup()
{
    this->sleepSynced.Wakeup();
}

void RateMonotonic::ResetWakeup()
{
    this->sleepSynced.ResetWakeup();
}

void RateMonotonic::GetWakeupTime(TimePoint now, TimePoint& wakeup)
{
    if (this->IsInitializationNeeded())
    {
        this->GetWakeupTimeInitial(now, wakeup);
    }
    else if (this->tpNext < now)
    {
        this->GetWakeupTimeSkipped(now, wakeup);
    }
    else
    {
        this->GetWakeupTimeNext(wakeup);
    }
}

void RateMonotonic::GetWakeupTimeInitial(TimePoint now, TimePoint& wakeup)
{
    const CommonTimeModelSettings common = TimeDomainProxy::GetInstance().GetCommonTimeModelSettings();
    this->initializer->PrepareInitialization();
    const Duration used = this->initializer->DetermineIntervalWakeup(this->intervalWakeup);
    if (used <= Duration::zero())
    {
        // A positive interval below the grid rounds to 0, and so does 0
        // unsynchronised: every later step divides by it.
        throw Kiv::System::Commons::ArgumentOutOfRangeException("IntervalWakeup must be positive.");
    }
    this->intervalWakeupUsed = used;
    // The explicit offset of the second constructor (window None) takes part
    // in the schedule; a window's offset is read anew at each initialisation.
    if (this->useOffsetToTimeWindow != UseOffsetToTimeWindow::None)
    {
        this->syncPointOffset = GetOffsetToTimeWindow(this->useOffsetToTimeWindow);
    }
    this->syncPointOffsetUsed = Auxiliaries::RoundUpToMultipleOf(this->syncPointOffset, common.ResolutionTimegrid);
    const TimePoint first = this->initializer->GetTpFirst();
    TimePoint activation = first + this->syncPointOffsetUsed;
    auto& log = GetLog();
    if (log.GetLogLevel() >= LogLevel::Debug)
    {
        LogFormat(log, LogLevel::Debug,
                  "Init firstSyncPoint={} wakeupTime={} intervalWakeup={} intervalWakeupUsed={} syncPointOffset={} "
                  "syncPointOffsetUsed={}",
                  first.time_since_epoch().count(), activation.time_since_epoch().count(), Text(this->intervalWakeup),
                  Text(this->intervalWakeupUsed), Text(this->syncPointOffset), Text(this->syncPointOffsetUsed));
    }
    if (activation < now)
    {
        const std::int64_t k = (now - activation) / this->intervalWakeupUsed + 1;
        activation += k * this->intervalWakeupUsed;
        LogFormat(log, LogLevel::Debug, "Init wakeup time was skipped to future.");
    }
    wakeup = activation;
    this->tpNext = activation + this->intervalWakeupUsed;
    this->initializer->InitializationFinished();
}

void RateMonotonic::GetWakeupTimeNext(TimePoint& wakeup)
{
    wakeup = this->tpNext;
    this->tpNext += this->intervalWakeupUsed;
}

void RateMonotonic::GetWakeupTimeSkipped(TimePoint now, TimePoint& wakeup)
{
    const std::int64_t n = (now - this->tpNext) / this->intervalWakeupUsed;
    wakeup = this->tpNext + (n + 1) * this->intervalWakeupUsed;
    this->tpNext = wakeup + this->intervalWakeupUsed;
    LogFormat(GetLog(), LogLevel::Trace, "###### skipped");
}

bool RateMonotonic::IsInitializationNeeded()
{
    return this->initializer->IsInitializationNeeded();
}

Duration RateMonotonic::GetOffsetToTimeWindow(UseOffsetToTimeWindow useOffsetToTimeWindow)
{
    switch (useOffsetToTimeWindow)
    {
    case UseOffsetToTimeWindow::Task:
        return TimeDomainProxy::GetInstance().GetEsmTimeModelSettings().OffsetToTimeWindowTask;
    case UseOffsetToTimeWindow::Watchdog:
        return TimeDomainProxy::GetInstance().GetEsmTimeModelSettings().OffsetToTimeWindowWatchdog;
    case UseOffsetToTimeWindow::Io:
        return TimeDomainProxy::GetInstance().GetEsmTimeModelSettings().OffsetToTimeWindowIo;
    case UseOffsetToTimeWindow::None:
    default:
        return Duration::zero();
    }
}

std::unique_ptr<IRateMonotonicInitializer> RateMonotonic::CreateRateMonotonicInitializer(TimeModel timeModel)
{
    switch (timeModel)
    {
    case TimeModel::Unsynced:
        return std::make_unique<RateMonotonicInitializerUnsyncedTimeModel>();
    case TimeModel::Esm:
        return std::make_unique<RateMonotonicInitializerEsmTimeModel>();
    case TimeModel::MasterIo:
        return std::make_unique<RateMonotonicInitializerMasterIoTimeModel>();
    }
    throw Kiv::System::Commons::ArgumentException(Kiv::System::Commons::ArgumentException::defaultMessage, "timeModel",
                                                  static_cast<std::int32_t>(timeModel));
}

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
