#include "Kiv/Plc/Commons/Internal/Esm/Realtime/RateMonotonicInitializers.hpp"

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/Auxiliaries.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeDomainProxy.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

namespace
{

constexpr Duration idleInterval = std::chrono::milliseconds(1);

[[noreturn]] void ThrowNotPositive()
{
    throw Kiv::System::Commons::ArgumentOutOfRangeException("IntervalWakeup must be positive.");
}

Duration RoundedToGrid(Duration interval)
{
    return Auxiliaries::RoundUpToMultipleOf(interval,
                                            TimeDomainProxy::GetInstance().GetCommonTimeModelSettings().ResolutionTimegrid);
}

} // namespace

bool RateMonotonicInitializerUnsyncedTimeModel::IsInitializationNeeded()
{
    return !this->initialized;
}

Duration RateMonotonicInitializerUnsyncedTimeModel::DetermineIntervalWakeup(Duration intervalWakeup)
{
    return RoundedToGrid(intervalWakeup);
}

TimePoint RateMonotonicInitializerUnsyncedTimeModel::GetTpFirst()
{
    return TimePoint();
}

void RateMonotonicInitializerUnsyncedTimeModel::PrepareInitialization()
{
}

void RateMonotonicInitializerUnsyncedTimeModel::InitializationFinished()
{
    this->initialized = true;
}

bool RateMonotonicInitializerEsmTimeModel::IsInitializationNeeded()
{
    return !TimeDomainProxy::GetInstance().AreEqualEsmTimeModelCalculation(this->calculation);
}

Duration RateMonotonicInitializerEsmTimeModel::DetermineIntervalWakeup(Duration intervalWakeup)
{
    if (intervalWakeup == WatchdogIntervalRequest)
    {
        return this->preparedCalculation.WatchdogInterval;
    }
    if (intervalWakeup == IoIntervalRequest)
    {
        return this->preparedCalculation.IoInterval;
    }
    if (intervalWakeup == Duration::zero())
    {
        return idleInterval;
    }
    if (intervalWakeup < Duration::zero())
    {
        ThrowNotPositive();
    }
    return RoundedToGrid(intervalWakeup);
}

TimePoint RateMonotonicInitializerEsmTimeModel::GetTpFirst()
{
    return this->preparedCalculation.TpFirst;
}

void RateMonotonicInitializerEsmTimeModel::PrepareInitialization()
{
    this->preparedCalculation = TimeDomainProxy::GetInstance().GetEsmTimeModelCalculation();
}

void RateMonotonicInitializerEsmTimeModel::InitializationFinished()
{
    this->calculation = this->preparedCalculation;
}

bool RateMonotonicInitializerMasterIoTimeModel::IsInitializationNeeded()
{
    return !TimeDomainProxy::GetInstance().AreEqualMasterIoTimeModelCalculation(this->calculation);
}

Duration RateMonotonicInitializerMasterIoTimeModel::DetermineIntervalWakeup(Duration intervalWakeup)
{
    if (intervalWakeup == MasterIoIntervalRequest)
    {
        return this->preparedCalculation.MasterIoInterval;
    }
    if (intervalWakeup == Duration::zero())
    {
        return idleInterval;
    }
    if (intervalWakeup < Duration::zero())
    {
        ThrowNotPositive();
    }
    return RoundedToGrid(intervalWakeup);
}

TimePoint RateMonotonicInitializerMasterIoTimeModel::GetTpFirst()
{
    return this->preparedCalculation.TpFirst;
}

void RateMonotonicInitializerMasterIoTimeModel::PrepareInitialization()
{
    this->preparedCalculation = TimeDomainProxy::GetInstance().GetMasterIoTimeModelCalculation();
}

void RateMonotonicInitializerMasterIoTimeModel::InitializationFinished()
{
    this->calculation = this->preparedCalculation;
}

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
