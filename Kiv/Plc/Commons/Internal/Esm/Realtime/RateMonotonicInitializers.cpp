#include "Kiv/Plc/Commons/Internal/Esm/Realtime/RateMonotonicInitializers.hpp"

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/Auxiliaries.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeDomainProxy.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

namespace
{

constexpr Duration idleInterval = std::chrono::milliseconds(1);

Duration RoundedToGrid(Duration interval)
{
    return Auxiliaries::RoundUpToMultipleOf(interval,
                                            TimeDomainProxy::GetInstance().GetCommonTimeModelSettings().ResolutionTimegrid);
}

// The time domain's side of each model.
bool IsPublished(const EsmTimeModelCalculation& calculation)
{
    return TimeDomainProxy::GetInstance().AreEqualEsmTimeModelCalculation(calculation);
}

bool IsPublished(const MasterIoTimeModelCalculation& calculation)
{
    return TimeDomainProxy::GetInstance().AreEqualMasterIoTimeModelCalculation(calculation);
}

void ReadPublished(EsmTimeModelCalculation& calculation)
{
    calculation = TimeDomainProxy::GetInstance().GetEsmTimeModelCalculation();
}

void ReadPublished(MasterIoTimeModelCalculation& calculation)
{
    calculation = TimeDomainProxy::GetInstance().GetMasterIoTimeModelCalculation();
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

template <class Calculation>
bool RateMonotonicInitializerTimeDomainBase<Calculation>::IsInitializationNeeded()
{
    return !IsPublished(this->calculation);
}

template <class Calculation>
TimePoint RateMonotonicInitializerTimeDomainBase<Calculation>::GetTpFirst()
{
    return this->preparedCalculation.TpFirst;
}

template <class Calculation>
void RateMonotonicInitializerTimeDomainBase<Calculation>::PrepareInitialization()
{
    ReadPublished(this->preparedCalculation);
}

template <class Calculation>
void RateMonotonicInitializerTimeDomainBase<Calculation>::InitializationFinished()
{
    this->calculation = this->preparedCalculation;
}

template <class Calculation>
Duration RateMonotonicInitializerTimeDomainBase<Calculation>::DetermineInterval(Duration intervalWakeup,
                                                                              Duration request1, Duration model1,
                                                                              Duration request2, Duration model2) const
{
    // The model's intervals are used as the model gives them, unrounded.
    if (intervalWakeup == request1)
    {
        return model1;
    }
    if (intervalWakeup == request2)
    {
        return model2;
    }
    if (intervalWakeup == Duration::zero())
    {
        return idleInterval;
    }
    if (intervalWakeup < Duration::zero())
    {
        throw Kiv::System::Commons::ArgumentOutOfRangeException("IntervalWakeup must be positive.");
    }
    return RoundedToGrid(intervalWakeup);
}

template class RateMonotonicInitializerTimeDomainBase<EsmTimeModelCalculation>;
template class RateMonotonicInitializerTimeDomainBase<MasterIoTimeModelCalculation>;

Duration RateMonotonicInitializerEsmTimeModel::DetermineIntervalWakeup(Duration intervalWakeup)
{
    return this->DetermineInterval(intervalWakeup, WatchdogIntervalRequest, this->preparedCalculation.WatchdogInterval,
                                   IoIntervalRequest, this->preparedCalculation.IoInterval);
}

Duration RateMonotonicInitializerMasterIoTimeModel::DetermineIntervalWakeup(Duration intervalWakeup)
{
    // The master-I/O model has one request; it stands in both places.
    return this->DetermineInterval(intervalWakeup, MasterIoIntervalRequest, this->preparedCalculation.MasterIoInterval,
                                   MasterIoIntervalRequest, this->preparedCalculation.MasterIoInterval);
}

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
