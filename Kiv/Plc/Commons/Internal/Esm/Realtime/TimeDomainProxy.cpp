#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeDomainProxy.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

namespace
{

// The object of that name in the segment: a proxy that kept a null pointer
// would fault at its first use, far from the cause.
template <class T>
T* FindObject(TimeDomainSharedData& sharedData, const char* name)
{
    T* const object = sharedData.GetSegmentManager()->find<T>(name).first;
    if (object == nullptr)
    {
        throw Kiv::System::Commons::InvalidOperationException("The time domain segment '{0}' has no object '{1}'.",
                                                              TimeDomainSharedData::GetSegmentName(), name);
    }
    return object;
}

} // namespace

TimeDomainProxy::TimeDomainProxy()
{
    this->sharedData = &TimeDomainSharedData::OpenAndGetInstance();
    try
    {
        TimeDomainSharedData& data = *this->sharedData;
        this->internal.SetCommonTimeModelSettingsPtr(
            FindObject<CommonTimeModelSettings>(data, TimeDomainInternal::CommonTimeModelSettingsName));
        this->internal.SetEsmTimeModelCalculationDataPtr(
            FindObject<EsmTimeModelCalculationData>(data, TimeDomainInternal::EsmTimeModelCalculationDataName));
        this->internal.SetEsmTimeModelSettingsPtr(
            FindObject<EsmTimeModelSettings>(data, TimeDomainInternal::EsmTimeModelSettingsName));
        this->internal.SetMasterIoTimeModelCalculationDataPtr(FindObject<MasterIoTimeModelCalculationData>(
            data, TimeDomainInternal::MasterIoTimeModelCalculationDataName));
        this->internal.SetMasterIoTimeModelSettingsPtr(
            FindObject<MasterIoTimeModelSettings>(data, TimeDomainInternal::MasterIoTimeModelSettingsName));
    }
    catch (...)
    {
        TimeDomainSharedData::ReleaseInstance(false);
        throw;
    }
}

TimeDomainProxy::~TimeDomainProxy() noexcept
{
    TimeDomainSharedData::ReleaseInstance(false);
}

CommonTimeModelSettings TimeDomainProxy::GetCommonTimeModelSettings() const
{
    return this->internal.GetCommonTimeModelSettingsInternal();
}

EsmTimeModelSettings TimeDomainProxy::GetEsmTimeModelSettings() const
{
    return this->internal.GetEsmTimeModelSettingsInternal();
}

EsmTimeModelCalculation TimeDomainProxy::GetEsmTimeModelCalculation() const
{
    return this->internal.GetEsmTimeModelCalculationInternal();
}

bool TimeDomainProxy::AreEqualEsmTimeModelCalculation(const EsmTimeModelCalculation& calculation) const
{
    return this->internal.AreEqualEsmTimeModelCalculationInternal(calculation);
}

void TimeDomainProxy::SetMasterIoTimeModelSettings(const MasterIoTimeModelSettings& settings)
{
    this->internal.SetMasterIoTimeModelSettingsInternal(settings);
}

MasterIoTimeModelSettings TimeDomainProxy::GetMasterIoTimeModelSettings() const
{
    return this->internal.GetMasterIoTimeModelSettingsInternal();
}

bool TimeDomainProxy::InitMasterIoTimeModel(const MasterIoTimeModelConfig& config)
{
    return this->internal.InitMasterIoTimeModelInternal(config);
}

MasterIoTimeModelCalculation TimeDomainProxy::GetMasterIoTimeModelCalculation() const
{
    return this->internal.GetMasterIoTimeModelCalculationInternal();
}

bool TimeDomainProxy::AreEqualMasterIoTimeModelCalculation(const MasterIoTimeModelCalculation& calculation) const
{
    return this->internal.AreEqualMasterIoTimeModelCalculationInternal(calculation);
}

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
