#pragma once

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/EsmTimeModelCalculation.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/IRateMonotonicInitializer.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/MasterIoTimeModelCalculation.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

// The three time-model strategies. Each reads the time domain through the
// process's TimeDomainProxy at each call (the AppDomain singleton error when
// there is none); the resolution grid too.

// Anchored on the clock's zero point; initialises once.
class RateMonotonicInitializerUnsyncedTimeModel : public IRateMonotonicInitializer
{
public:
    bool IsInitializationNeeded() override;
    Duration DetermineIntervalWakeup(Duration intervalWakeup) override;
    TimePoint GetTpFirst() override;
    void PrepareInitialization() override;
    void InitializationFinished() override;

private:
    bool initialized = false;
};

// Anchored on the first point of a time model of the time domain
// (Calculation: EsmTimeModelCalculation or MasterIoTimeModelCalculation);
// initialises again after every new publication of that model. Instantiated
// for those two only.
template <class Calculation>
class RateMonotonicInitializerTimeDomainBase : public IRateMonotonicInitializer
{
public:
    bool IsInitializationNeeded() override;
    TimePoint GetTpFirst() override;
    void PrepareInitialization() override;
    void InitializationFinished() override;

protected:
    // The model's interval for a request of it, 1 ms for 0, the interval
    // rounded up to the grid otherwise; a negative interval that is no
    // request raises.
    Duration DetermineInterval(Duration intervalWakeup, Duration request1, Duration model1, Duration request2,
                               Duration model2) const;

    // The one the schedule is built on, and the one read for the next
    // initialisation.
    Calculation calculation;
    Calculation preparedCalculation;
};

// Anchored on the Esm time model's first sync point.
class RateMonotonicInitializerEsmTimeModel : public RateMonotonicInitializerTimeDomainBase<EsmTimeModelCalculation>
{
public:
    Duration DetermineIntervalWakeup(Duration intervalWakeup) override;
};

// Anchored on the master-I/O time model's first cycle start.
class RateMonotonicInitializerMasterIoTimeModel
    : public RateMonotonicInitializerTimeDomainBase<MasterIoTimeModelCalculation>
{
public:
    Duration DetermineIntervalWakeup(Duration intervalWakeup) override;
};

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
