#pragma once

#include <boost/interprocess/offset_ptr.hpp>

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/CommonTimeModelSettings.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/EsmTimeModelCalculation.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/EsmTimeModelSettings.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/MasterIoTimeModelCalculation.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/MasterIoTimeModelSettings.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeModelCalculationData.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeDomainSharedData.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

using EsmTimeModelCalculationData = TimeModelCalculationData<EsmTimeModelCalculation>;
using MasterIoTimeModelCalculationData = TimeModelCalculationData<MasterIoTimeModelCalculation>;

// The read and write logic of the time domain over the five objects of its
// segment, shared by the owner (TimeDomain) and the accessor of every other
// process (TimeDomainProxy).
//
// The calculations are published and read lock-free (TimeModelCalculationData).
// The settings have no protection: their one writer is the owner during
// set-up, before any schedule reads them.
class TimeDomainInternal
{
public:
    // The names of the five objects in the segment, in the order of creation.
    static constexpr const char* CommonTimeModelSettingsName = "CommonTimeModelSettings";
    static constexpr const char* EsmTimeModelCalculationDataName = "EsmTimeModelCalculationData";
    static constexpr const char* EsmTimeModelSettingsName = "EsmTimeModelSettings";
    static constexpr const char* MasterIoTimeModelCalculationDataName = "MasterIoTimeModelCalculationData";
    static constexpr const char* MasterIoTimeModelSettingsName = "MasterIoTimeModelSettings";

    TimeDomainInternal() = default;

    void SetCommonTimeModelSettingsInternal(const CommonTimeModelSettings& settings);
    CommonTimeModelSettings GetCommonTimeModelSettingsInternal() const;
    void SetEsmTimeModelSettingsInternal(const EsmTimeModelSettings& settings);
    EsmTimeModelSettings GetEsmTimeModelSettingsInternal() const;
    void SetMasterIoTimeModelSettingsInternal(const MasterIoTimeModelSettings& settings);
    MasterIoTimeModelSettings GetMasterIoTimeModelSettingsInternal() const;

    // Computes the Esm time model now (aligned to the master-I/O model when
    // one is in force) and publishes it: true when it differs from the
    // current one. A validation error passes out; nothing is published then.
    bool InitEsmTimeModelInternal(const EsmTimeModelConfig& config);
    bool InitMasterIoTimeModelInternal(const MasterIoTimeModelConfig& config);

    EsmTimeModelCalculation GetEsmTimeModelCalculationInternal() const;
    MasterIoTimeModelCalculation GetMasterIoTimeModelCalculationInternal() const;
    // Whether the calculation's sequence number is the one published last.
    bool AreEqualEsmTimeModelCalculationInternal(const EsmTimeModelCalculation& calculation) const;
    bool AreEqualMasterIoTimeModelCalculationInternal(const MasterIoTimeModelCalculation& calculation) const;

    void SetCommonTimeModelSettingsPtr(CommonTimeModelSettings* pointer);
    void SetEsmTimeModelCalculationDataPtr(EsmTimeModelCalculationData* pointer);
    void SetEsmTimeModelSettingsPtr(EsmTimeModelSettings* pointer);
    void SetMasterIoTimeModelCalculationDataPtr(MasterIoTimeModelCalculationData* pointer);
    void SetMasterIoTimeModelSettingsPtr(MasterIoTimeModelSettings* pointer);

private:
    boost::interprocess::offset_ptr<CommonTimeModelSettings> commonTimeModelSettings;
    boost::interprocess::offset_ptr<EsmTimeModelCalculationData> esmTimeModelCalculationData;
    boost::interprocess::offset_ptr<EsmTimeModelSettings> esmTimeModelSettings;
    boost::interprocess::offset_ptr<MasterIoTimeModelCalculationData> masterIoTimeModelCalculationData;
    boost::interprocess::offset_ptr<MasterIoTimeModelSettings> masterIoTimeModelSettings;
};

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
