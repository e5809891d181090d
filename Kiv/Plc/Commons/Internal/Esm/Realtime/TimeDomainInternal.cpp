#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeDomainInternal.hpp"

#include <chrono>

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/EsmTimeModelCalculator.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/MasterIoTimeModelCalculator.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

namespace
{

TimePoint SteadyNow()
{
    return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}

} // namespace

void TimeDomainInternal::SetCommonTimeModelSettingsInternal(const CommonTimeModelSettings& settings)
{
    *this->commonTimeModelSettings = settings;
}

CommonTimeModelSettings TimeDomainInternal::GetCommonTimeModelSettingsInternal() const
{
    return *this->commonTimeModelSettings;
}

void TimeDomainInternal::SetEsmTimeModelSettingsInternal(const EsmTimeModelSettings& settings)
{
    *this->esmTimeModelSettings = settings;
}

EsmTimeModelSettings TimeDomainInternal::GetEsmTimeModelSettingsInternal() const
{
    return *this->esmTimeModelSettings;
}

void TimeDomainInternal::SetMasterIoTimeModelSettingsInternal(const MasterIoTimeModelSettings& settings)
{
    *this->masterIoTimeModelSettings = settings;
}

MasterIoTimeModelSettings TimeDomainInternal::GetMasterIoTimeModelSettingsInternal() const
{
    return *this->masterIoTimeModelSettings;
}

bool TimeDomainInternal::InitEsmTimeModelInternal(const EsmTimeModelConfig& config)
{
    const MasterIoTimeModelCalculation master = this->masterIoTimeModelCalculationData->GetCalculation();
    const CommonTimeModelSettings common = *this->commonTimeModelSettings;
    const EsmTimeModelSettings settings = *this->esmTimeModelSettings;
    const EsmTimeModelCalculation calculation =
        EsmTimeModelCalculator::Init(common, settings, config, master, SteadyNow());
    return this->esmTimeModelCalculationData->SetCalculation(calculation);
}

bool TimeDomainInternal::InitMasterIoTimeModelInternal(const MasterIoTimeModelConfig& config)
{
    const CommonTimeModelSettings common = *this->commonTimeModelSettings;
    const MasterIoTimeModelSettings settings = *this->masterIoTimeModelSettings;
    const MasterIoTimeModelCalculation calculation =
        MasterIoTimeModelCalculator::Init(common, settings, config, SteadyNow());
    return this->masterIoTimeModelCalculationData->SetCalculation(calculation);
}

EsmTimeModelCalculation TimeDomainInternal::GetEsmTimeModelCalculationInternal() const
{
    return this->esmTimeModelCalculationData->GetCalculation();
}

MasterIoTimeModelCalculation TimeDomainInternal::GetMasterIoTimeModelCalculationInternal() const
{
    return this->masterIoTimeModelCalculationData->GetCalculation();
}

bool TimeDomainInternal::AreEqualEsmTimeModelCalculationInternal(const EsmTimeModelCalculation& calculation) const
{
    return this->esmTimeModelCalculationData->IsCurrent(calculation);
}

bool TimeDomainInternal::AreEqualMasterIoTimeModelCalculationInternal(
    const MasterIoTimeModelCalculation& calculation) const
{
    return this->masterIoTimeModelCalculationData->IsCurrent(calculation);
}

void TimeDomainInternal::SetCommonTimeModelSettingsPtr(CommonTimeModelSettings* pointer)
{
    this->commonTimeModelSettings = pointer;
}

void TimeDomainInternal::SetEsmTimeModelCalculationDataPtr(EsmTimeModelCalculationData* pointer)
{
    this->esmTimeModelCalculationData = pointer;
}

void TimeDomainInternal::SetEsmTimeModelSettingsPtr(EsmTimeModelSettings* pointer)
{
    this->esmTimeModelSettings = pointer;
}

void TimeDomainInternal::SetMasterIoTimeModelCalculationDataPtr(MasterIoTimeModelCalculationData* pointer)
{
    this->masterIoTimeModelCalculationData = pointer;
}

void TimeDomainInternal::SetMasterIoTimeModelSettingsPtr(MasterIoTimeModelSettings* pointer)
{
    this->masterIoTimeModelSettings = pointer;
}

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
