#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeDomain.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

TimeDomain::TimeDomain()
{
    this->sharedData = &TimeDomainSharedData::CreateAndGetInstance(TimeDomainSharedData::DefaultSize);
    try
    {
        auto* manager = this->sharedData->GetSegmentManager();
        auto* common = manager->construct<CommonTimeModelSettings>(TimeDomainInternal::CommonTimeModelSettingsName)();
        auto* esmData =
            manager->construct<EsmTimeModelCalculationData>(TimeDomainInternal::EsmTimeModelCalculationDataName)();
        auto* esmSettings = manager->construct<EsmTimeModelSettings>(TimeDomainInternal::EsmTimeModelSettingsName)();
        auto* masterData = manager->construct<MasterIoTimeModelCalculationData>(
            TimeDomainInternal::MasterIoTimeModelCalculationDataName)();
        auto* masterSettings =
            manager->construct<MasterIoTimeModelSettings>(TimeDomainInternal::MasterIoTimeModelSettingsName)();
        this->internal.SetCommonTimeModelSettingsPtr(common);
        this->internal.SetEsmTimeModelCalculationDataPtr(esmData);
        this->internal.SetEsmTimeModelSettingsPtr(esmSettings);
        this->internal.SetMasterIoTimeModelCalculationDataPtr(masterData);
        this->internal.SetMasterIoTimeModelSettingsPtr(masterSettings);
    }
    catch (...)
    {
        TimeDomainSharedData::ReleaseInstance(true);
        throw;
    }
}

TimeDomain::~TimeDomain() noexcept
{
    TimeDomainSharedData::ReleaseInstance(true);
}

void TimeDomain::SetCommonTimeModelSettings(const CommonTimeModelSettings& settings)
{
    this->internal.SetCommonTimeModelSettingsInternal(settings);
}

CommonTimeModelSettings TimeDomain::GetCommonTimeModelSettings() const
{
    return this->internal.GetCommonTimeModelSettingsInternal();
}

void TimeDomain::SetEsmTimeModelSettings(const EsmTimeModelSettings& settings)
{
    this->internal.SetEsmTimeModelSettingsInternal(settings);
}

EsmTimeModelSettings TimeDomain::GetEsmTimeModelSettings() const
{
    return this->internal.GetEsmTimeModelSettingsInternal();
}

void TimeDomain::SetMasterIoTimeModelSettings(const MasterIoTimeModelSettings& settings)
{
    this->internal.SetMasterIoTimeModelSettingsInternal(settings);
}

MasterIoTimeModelSettings TimeDomain::GetMasterIoTimeModelSettings() const
{
    return this->internal.GetMasterIoTimeModelSettingsInternal();
}

bool TimeDomain::InitEsmTimeModel(const EsmTimeModelConfig& config)
{
    return this->internal.InitEsmTimeModelInternal(config);
}

bool TimeDomain::InitMasterIoTimeModel(const MasterIoTimeModelConfig& config)
{
    return this->internal.InitMasterIoTimeModelInternal(config);
}

EsmTimeModelCalculation TimeDomain::GetEsmTimeModelCalculation() const
{
    return this->internal.GetEsmTimeModelCalculationInternal();
}

MasterIoTimeModelCalculation TimeDomain::GetMasterIoTimeModelCalculation() const
{
    return this->internal.GetMasterIoTimeModelCalculationInternal();
}

bool TimeDomain::AreEqualEsmTimeModelCalculation(const EsmTimeModelCalculation& calculation) const
{
    return this->internal.AreEqualEsmTimeModelCalculationInternal(calculation);
}

bool TimeDomain::AreEqualMasterIoTimeModelCalculation(const MasterIoTimeModelCalculation& calculation) const
{
    return this->internal.AreEqualMasterIoTimeModelCalculationInternal(calculation);
}

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
