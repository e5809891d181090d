#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

#include <cstdint>

namespace Kiv::System::NmPayload::Io::ProfinetStack
{

// An IO alarm received from a device, with the alarm type as text.
class AlarmPayload : public FieldsPayload<AlarmPayload, String, String, std::uint16_t, std::uint16_t, std::uint32_t,
                         std::uint32_t, std::uint16_t, bool, bool, bool, bool, String>
{
public:
    AlarmPayload(const String& alarmType, const String& deviceName, std::uint16_t slotNumber,
        std::uint16_t subslotNumber, std::uint32_t moduleNumber, std::uint32_t subModuleNumber,
        std::uint16_t sequenceNumber, bool isChannelDiagnosis, bool isManufacturerSpecificDiagnosis,
        bool isSubmoduleDiagnosisState, bool isArDiagnosisState, const String& alarmText)
        : FieldsPayload("Alarm received: alarm type={}, device={}, slot={}.{}, module={}.{}, sequenceNumber={}, "
                        "IsChannelDiagnosis={}, IsManufacturerSpecificDiagnosis={}, IsSubModuleDiagnosisState={}, "
                        "IsArDiagnosisState={}: {}",
              alarmType, deviceName, slotNumber, subslotNumber, moduleNumber, subModuleNumber, sequenceNumber,
              isChannelDiagnosis, isManufacturerSpecificDiagnosis, isSubmoduleDiagnosisState, isArDiagnosisState,
              alarmText)
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(AlarmPayload, const char*, const char*, std::uint16_t, std::uint16_t,
        std::uint32_t, std::uint32_t, std::uint16_t, bool, bool, bool, bool, const char*)
    explicit AlarmPayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    String GetAlarmType() const { return Get<0>(); }
    String GetDeviceName() const { return Get<1>(); }
    std::uint16_t GetSlotNumber() const { return Get<2>(); }
    std::uint16_t GetSubslotNumber() const { return Get<3>(); }
    std::uint32_t GetModuleNumber() const { return Get<4>(); }
    std::uint32_t GetSubModuleNumber() const { return Get<5>(); }
    std::uint16_t GetSequenceNumber() const { return Get<6>(); }
    bool GetIsChannelDiagnosis() const { return Get<7>(); }
    bool GetIsManufacturerSpecificDiagnosis() const { return Get<8>(); }
    bool GetIsSubmoduleDiagnosisState() const { return Get<9>(); }
    bool GetIsArDiagnosisState() const { return Get<10>(); }
    String GetAlarmText() const { return Get<11>(); }
};

} // namespace Kiv::System::NmPayload::Io::ProfinetStack
