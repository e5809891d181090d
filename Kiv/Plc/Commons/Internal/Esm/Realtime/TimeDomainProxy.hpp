#pragma once

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeDomainInternal.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

// The accessor of the time domain in a process that runs periodic
// activities, as the AppDomain singleton of its process: it opens the
// existing segment. Every schedule of the process reads the domain through
// it; a component that drives its own I/O cycle publishes the master-I/O
// model through it.
class TimeDomainProxy : public Kiv::AppDomainSingleton<TimeDomainProxy>
{
public:
    // Fails with the shared-memory library's exception when there is no
    // segment, and with InvalidOperationException naming the first of the
    // five objects that the segment lacks; nothing stays mapped then.
    TimeDomainProxy();
    // Unmaps (unless the owner in this process still uses the mapping).
    ~TimeDomainProxy() noexcept;

    TimeDomainProxy(const TimeDomainProxy&) = delete;
    TimeDomainProxy& operator=(const TimeDomainProxy&) = delete;

    CommonTimeModelSettings GetCommonTimeModelSettings() const;
    EsmTimeModelSettings GetEsmTimeModelSettings() const;
    EsmTimeModelCalculation GetEsmTimeModelCalculation() const;
    bool AreEqualEsmTimeModelCalculation(const EsmTimeModelCalculation& calculation) const;

    void SetMasterIoTimeModelSettings(const MasterIoTimeModelSettings& settings);
    MasterIoTimeModelSettings GetMasterIoTimeModelSettings() const;
    bool InitMasterIoTimeModel(const MasterIoTimeModelConfig& config);
    MasterIoTimeModelCalculation GetMasterIoTimeModelCalculation() const;
    bool AreEqualMasterIoTimeModelCalculation(const MasterIoTimeModelCalculation& calculation) const;

private:
    TimeDomainInternal internal;
    TimeDomainSharedData* sharedData = nullptr;
};

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
