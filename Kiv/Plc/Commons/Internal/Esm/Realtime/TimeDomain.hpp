#pragma once

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeDomainInternal.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

// The owner of the time domain: created once per system (by the execution
// manager, in its Initialize phase) as the AppDomain singleton of its
// process. It creates the segment (0660) with the five objects at their
// initial contents, replacing a segment left over from an earlier run, and
// removes it again when destroyed.
//
// Set-up (settings) runs on one thread before any schedule reads the domain;
// the calculations may be published and read from any thread or process.
class TimeDomain : public Kiv::AppDomainSingleton<TimeDomain>
{
public:
    // Failures: the shared-memory library's exceptions of creation and of a
    // name that exists in the segment; the AppDomain singleton errors.
    // Nothing stays created then.
    TimeDomain();
    // Unlinks the segment's name and unmaps it.
    ~TimeDomain() noexcept;

    TimeDomain(const TimeDomain&) = delete;
    TimeDomain& operator=(const TimeDomain&) = delete;

    void SetCommonTimeModelSettings(const CommonTimeModelSettings& settings);
    CommonTimeModelSettings GetCommonTimeModelSettings() const;
    void SetEsmTimeModelSettings(const EsmTimeModelSettings& settings);
    EsmTimeModelSettings GetEsmTimeModelSettings() const;
    void SetMasterIoTimeModelSettings(const MasterIoTimeModelSettings& settings);
    MasterIoTimeModelSettings GetMasterIoTimeModelSettings() const;

    bool InitEsmTimeModel(const EsmTimeModelConfig& config);
    bool InitMasterIoTimeModel(const MasterIoTimeModelConfig& config);
    EsmTimeModelCalculation GetEsmTimeModelCalculation() const;
    MasterIoTimeModelCalculation GetMasterIoTimeModelCalculation() const;
    bool AreEqualEsmTimeModelCalculation(const EsmTimeModelCalculation& calculation) const;
    bool AreEqualMasterIoTimeModelCalculation(const MasterIoTimeModelCalculation& calculation) const;

private:
    TimeDomainInternal internal;
    TimeDomainSharedData* sharedData = nullptr;
};

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
