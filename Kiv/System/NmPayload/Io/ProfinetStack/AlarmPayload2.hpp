#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

#include <cstdint>

namespace Kiv::System::NmPayload::Io::ProfinetStack
{

// An IO alarm received by the controller ("<component>.Alarm"), with the
// alarm type as number and text, the API, the priority and the user data.
class AlarmPayload2
    : public FieldsPayload<AlarmPayload2, String, std::uint32_t, bool, std::uint16_t, String, std::uint16_t,
          std::uint16_t, std::uint32_t, std::uint32_t, std::uint16_t, bool, bool, bool, bool, std::uint16_t, String,
          String>
{
public:
    AlarmPayload2(const String& deviceName, std::uint32_t api, bool highPriority, std::uint16_t alarmType,
        const String& alarmTypeName, std::uint16_t slotNumber, std::uint16_t subslotNumber,
        std::uint32_t moduleNumber, std::uint32_t subModuleNumber, std::uint16_t sequenceNumber,
        bool isChannelDiagnosis, bool isManufacturerSpecificDiagnosis, bool isSubmoduleDiagnosisState,
        bool isArDiagnosisState, std::uint16_t userDataStructureIdentifier,
        const String& userDataStructureIdentifierName, const String& userDataInfo)
        : FieldsPayload("Alarm received: device={0}, api={1}, highPriority={2}, alarm type={4}, slot={5}.{6}, "
                        "module={7}.{8}, sequenceNumber={9}, IsChannelDiagnosis={10}, "
                        "IsManufacturerSpecificDiagnosis={11}, IsSubModuleDiagnosisState={12}, "
                        "IsArDiagnosisState={13}, UserDataStructure {15}: {16}",
              deviceName, api, highPriority, alarmType, alarmTypeName, slotNumber, subslotNumber, moduleNumber,
              subModuleNumber, sequenceNumber, isChannelDiagnosis, isManufacturerSpecificDiagnosis,
              isSubmoduleDiagnosisState, isArDiagnosisState, userDataStructureIdentifier,
              userDataStructureIdentifierName, userDataInfo)
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(AlarmPayload2, const char*, std::uint32_t, bool, std::uint16_t, const char*,
        std::uint16_t, std::uint16_t, std::uint32_t, std::uint32_t, std::uint16_t, bool, bool, bool, bool,
        std::uint16_t, const char*, const char*)
    explicit AlarmPayload2(const Nm::Notification& notification) : FieldsPayload(notification) {}

    String GetDeviceName() const { return Get<0>(); }
    std::uint32_t GetApi() const { return Get<1>(); }
    bool IsHighPriority() const { return Get<2>(); }
    std::uint16_t GetAlarmType() const { return Get<3>(); }
    String GetAlarmTypeName() const { return Get<4>(); }
    std::uint16_t GetSlotNumber() const { return Get<5>(); }
    std::uint16_t GetSubslotNumber() const { return Get<6>(); }
    std::uint32_t GetModuleNumber() const { return Get<7>(); }
    std::uint32_t GetSubModuleNumber() const { return Get<8>(); }
    std::uint16_t GetSequenceNumber() const { return Get<9>(); }
    bool GetIsChannelDiagnosis() const { return Get<10>(); }
    bool GetIsManufacturerSpecificDiagnosis() const { return Get<11>(); }
    bool GetIsSubmoduleDiagnosisState() const { return Get<12>(); }
    bool GetIsArDiagnosisState() const { return Get<13>(); }
    std::uint16_t GetUserDataStructureIdentifier() const { return Get<14>(); }
    String GetUserDataStructureIdentifierName() const { return Get<15>(); }
    String GetUserDataInfo() const { return Get<16>(); }
};

} // namespace Kiv::System::NmPayload::Io::ProfinetStack
