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

// Anchored on the Esm time model's first sync point; initialises again after
// every new publication of that model.
class RateMonotonicInitializerEsmTimeModel : public IRateMonotonicInitializer
{
public:
    bool IsInitializationNeeded() override;
    Duration DetermineIntervalWakeup(Duration intervalWakeup) override;
    TimePoint GetTpFirst() override;
    void PrepareInitialization() override;
    void InitializationFinished() override;

private:
    EsmTimeModelCalculation calculation;
    EsmTimeModelCalculation preparedCalculation;
};

// Anchored on the master-I/O time model's first cycle start; initialises
// again after every new publication of that model.
class RateMonotonicInitializerMasterIoTimeModel : public IRateMonotonicInitializer
{
public:
    bool IsInitializationNeeded() override;
    Duration DetermineIntervalWakeup(Duration intervalWakeup) override;
    TimePoint GetTpFirst() override;
    void PrepareInitialization() override;
    void InitializationFinished() override;

private:
    MasterIoTimeModelCalculation calculation;
    MasterIoTimeModelCalculation preparedCalculation;
};

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
