#include "Kiv/System/NmPayload/Tests/PayloadSamples.hpp"

#include "Kiv/System/Nm/GenericPayload.hpp"
#include "Kiv/System/NmPayload/Acf/SystemManagerStatePayload.hpp"
#include "Kiv/System/NmPayload/Acf/SystemStartupPayload.hpp"
#include "Kiv/System/NmPayload/Alarms/Internal/AckConfPayload.hpp"
#include "Kiv/System/NmPayload/Alarms/Internal/AlarmPayload.hpp"
#include "Kiv/System/NmPayload/Device/EthernetLinkStatePayload.hpp"
#include "Kiv/System/NmPayload/Device/NetworkConfigurationChangedPayload.hpp"
#include "Kiv/System/NmPayload/Device/NtpConfigurationChangedPayload.hpp"
#include "Kiv/System/NmPayload/Device/PciDeviceStatePayload.hpp"
#include "Kiv/System/NmPayload/Device/PowerSupplyStatusPayload.hpp"
#include "Kiv/System/NmPayload/Device/SdCardStateChangedPayload.hpp"
#include "Kiv/System/NmPayload/Device/UserPartitionUsagePayload.hpp"
#include "Kiv/System/NmPayload/Io/Interbus/PcpErrorPayload.hpp"
#include "Kiv/System/NmPayload/Io/Interbus/ServiceErrorPayload.hpp"
#include "Kiv/System/NmPayload/Io/Interbus/StatePayload.hpp"
#include "Kiv/System/NmPayload/Io/Korvex/KorvDeviceDiagPayload.hpp"
#include "Kiv/System/NmPayload/Io/Korvex/KorvPdiErrorPayload.hpp"
#include "Kiv/System/NmPayload/Io/Korvex/KorvServiceErrorPayload.hpp"
#include "Kiv/System/NmPayload/Io/Korvex/KorvStatePayload.hpp"
#include "Kiv/System/NmPayload/Io/ProfinetStack/AlarmPayload.hpp"
#include "Kiv/System/NmPayload/Io/ProfinetStack/AlarmPayload2.hpp"
#include "Kiv/System/NmPayload/Io/ProfinetStack/DcpSignalPayload.hpp"
#include "Kiv/System/NmPayload/Io/ProfinetStack/InterfaceAddressPayload.hpp"
#include "Kiv/System/NmPayload/Io/ProfinetStack/MessageWithStationNamePayload.hpp"
#include "Kiv/System/NmPayload/Io/ProfinetStack/PnStationStatePayload.hpp"
#include "Kiv/System/NmPayload/NotificationLogger/InvalidStorageFilePayload.hpp"
#include "Kiv/System/NmPayload/NotificationLogger/MessageWithArchiveNamePayload.hpp"
#include "Kiv/System/NmPayload/NotificationLogger/StorageFileFormatMigrationPayload.hpp"
#include "Kiv/System/NmPayload/NotificationLogger/StorageFileIntegrityCheckPayload.hpp"
#include "Kiv/System/NmPayload/Plc/ExceptionInformationPayload.hpp"
#include "Kiv/System/NmPayload/Plc/ForceInformationPayload.hpp"
#include "Kiv/System/NmPayload/Plc/PlcStateChangedPayload.hpp"
#include "Kiv/System/NmPayload/Security/SecurityNotificationPayload.hpp"
#include "Kiv/System/NmPayload/Services/DataLogger/ExceptionInformationPayload.hpp"
#include "Kiv/System/NmPayload/Services/Redundancy/RedundancyStateChangedPayload.hpp"
#include "Kiv/System/NmPayload/Services/SpnsProxy/SplcRegisterPayloads.hpp"
#include "Kiv/System/NmPayload/Services/SpnsProxy/SpnsProxyProfisafeNotificationPayload.hpp"
#include "Kiv/System/NmPayload/SystemWatchdog/SystemWatchdogStateChangedPayload.hpp"

#include <fmt/format.h>

#include <sstream>

namespace Kiv::System::NmPayload::Tests
{

namespace
{

// Values of every kind joined by "|": enums by name, bools as words, 8-bit
// values as numbers.
template <class T>
std::string Text(const T& value)
{
    if constexpr (std::is_same_v<T, bool>)
    {
        return value ? "true" : "false";
    }
    else if constexpr (std::is_enum_v<T>)
    {
        return std::to_string(static_cast<long long>(value));
    }
    else if constexpr (std::is_same_v<T, String>)
    {
        return value.GetStdString();
    }
    else if constexpr (std::is_same_v<T, BasicVersion>)
    {
        return value.ToString().GetStdString();
    }
    else
    {
        return std::to_string(+value);
    }
}

template <class... Values>
std::string Join(const Values&... values)
{
    std::string line;
    ((line += (line.empty() ? "" : "|") + Text(values)), ...);
    return line;
}

template <class P>
PayloadSample Sample(std::function<std::unique_ptr<Nm::IPayload>()> build, std::function<std::string(const P&)> read)
{
    return {P::GetPayloadTypeName().GetStdString(), std::move(build),
        [read](const Nm::Notification& notification) { return read(P(notification)); }};
}

template <class P, class... Args>
std::function<std::unique_ptr<Nm::IPayload>()> Builder(Args... args)
{
    return [args...] { return std::unique_ptr<Nm::IPayload>(std::make_unique<P>(args...)); };
}

std::vector<PayloadSample> MakeSamples()
{
    using namespace Kiv::System::NmPayload;
    std::vector<PayloadSample> samples;
    samples.push_back(Sample<Acf::SystemManagerStatePayload>(
        Builder<Acf::SystemManagerStatePayload>(Acf::SystemManagerState::Running, false, true),
        [](const auto& p) { return Join(p.GetState(), p.GetError(), p.GetWarning()); }));
    samples.push_back(Sample<Acf::SystemStartupPayload>(Builder<Acf::SystemStartupPayload>(BasicVersion(3, 1, 0, 9)),
        [](const auto& p) { return Join(p.GetVersion()); }));
    samples.push_back(Sample<Alarms::Internal::AlarmPayload>(
        [] {
            Alarms::AlarmState state;
            state.AlarmId = "A7";
            state.AlarmType = "Limit";
            state.Message = "{hot}";
            state.Severity = 900;
            state.UserParameters.push_back({"limit", Field(12.5)});
            // Every time stamp set: an empty field cannot cross to another
            // process (the remoting writer has no form for it).
            const DateTime at(638000000000000000, DateTimeKind::Utc);
            state.ActiveStateChanged = state.AckedStateChanged = state.ConfirmedStateChanged = at;
            state.SuppressedStateChanged = state.RetainChanged = state.AlarmChanged = at;
            return std::unique_ptr<Nm::IPayload>(std::make_unique<Alarms::Internal::AlarmPayload>(state));
        },
        [](const auto& p) {
            const auto state = p.GetAlarmState();
            return Join(state.AlarmId, state.AlarmType, state.Message, state.ActiveState, state.AckedState,
                state.Severity, state.UserParameters.size(), state.UserParameters.at(0).Name,
                state.UserParameters.at(0).Value.ToString());
        }));
    samples.push_back(Sample<Alarms::Internal::AckConfPayload>(
        Builder<Alarms::Internal::AckConfPayload>(String("A7"), String("seen"), String("en"), String("op")),
        [](const auto& p) { return Join(p.GetAlarmId(), p.GetComment(), p.GetLanguage(), p.GetUser()); }));
    samples.push_back(Sample<Device::EthernetLinkStatePayload>(
        Builder<Device::EthernetLinkStatePayload>(1u, 2u, Device::EthernetLinkState::None),
        [](const auto& p) { return Join(p.GetInterface(), p.GetPort(), p.GetState()); }));
    samples.push_back(Sample<Device::NetworkConfigurationChangedPayload>(
        Builder<Device::NetworkConfigurationChangedPayload>(3u, String("Ip"), String("10.0.0.2"), true),
        [](const auto& p) { return Join(p.GetDeviceId(), p.GetChangedParameter(), p.GetValue(), p.GetValued()); }));
    samples.push_back(Sample<Device::NtpConfigurationChangedPayload>(
        Builder<Device::NtpConfigurationChangedPayload>(String("Server"), String("ntp"), false),
        [](const auto& p) { return Join(p.GetChangedParameter(), p.GetValue()); }));
    samples.push_back(Sample<Device::PciDeviceStatePayload>(
        Builder<Device::PciDeviceStatePayload>(Device::PciDeviceState::Error), [](const auto& p) { return Join(p.GetState()); }));
    samples.push_back(Sample<Device::PowerSupplyStatusPayload>(
        Builder<Device::PowerSupplyStatusPayload>(Device::PowerSupplySource::X2, Device::PowerSupplyStatus::On),
        [](const auto& p) { return Join(p.GetSource(), p.GetStatus()); }));
    samples.push_back(Sample<Device::SdCardStateChangedPayload>(Builder<Device::SdCardStateChangedPayload>(1u, true),
        [](const auto& p) { return Join(p.GetSdCardId(), p.GetState()); }));
    samples.push_back(Sample<Device::UserPartitionUsagePayload>(
        Builder<Device::UserPartitionUsagePayload>(true, std::uint16_t{93}),
        [](const auto& p) { return Join(p.GetWarning(), p.GetUsagePercent()); }));
    samples.push_back(Sample<Io::Korvex::KorvDeviceDiagPayload>(
        Builder<Io::Korvex::KorvDeviceDiagPayload>(std::uint16_t{3}, std::uint8_t{0x01}, std::uint16_t{4},
            std::uint16_t{0xABCD}, 0x10u, std::uint8_t{2}, std::uint8_t{7}, String("FG{1}"), String("Over{load}")),
        [](const auto& p) {
            return Join(p.GetSlot(), p.GetPrio(), p.GetConsNo(), p.GetErrorCode(), p.GetAddValue(), p.GetSubModNo(),
                p.GetChannel(), p.GetFuncGroup(), p.GetErrText());
        }));
    samples.push_back(Sample<Io::Korvex::KorvPdiErrorPayload>(
        Builder<Io::Korvex::KorvPdiErrorPayload>(std::uint16_t{2}, std::uint8_t{1}, std::uint16_t{0x80},
            std::uint8_t{1}, std::uint16_t{1}, std::uint16_t{2}),
        [](const auto& p) {
            return Join(p.GetSlot(), p.GetSubSlot(), p.GetIndex(), p.GetSubIndex(), p.GetErrorCode(), p.GetAddInfo());
        }));
    samples.push_back(Sample<Io::Korvex::KorvServiceErrorPayload>(
        Builder<Io::Korvex::KorvServiceErrorPayload>(std::uint16_t{0x711}, std::uint16_t{1}, std::uint16_t{2}),
        [](const auto& p) { return Join(p.GetMsgCode(), p.GetErrorCode(), p.GetAddInfo()); }));
    samples.push_back(Sample<Io::Korvex::KorvStatePayload>(
        Builder<Io::Korvex::KorvStatePayload>(std::uint16_t{0xE4}, std::uint16_t{0xA00}, std::uint16_t{0}),
        [](const auto& p) { return Join(p.GetState(), p.GetErrorCode(), p.GetAddInfo()); }));
    samples.push_back(Sample<Io::Interbus::PcpErrorPayload>(
        Builder<Io::Interbus::PcpErrorPayload>(std::uint16_t{0x81}, std::uint8_t{2}, std::uint16_t{0x1000},
            std::uint8_t{5}, std::uint16_t{0x605}, std::uint16_t{0}),
        [](const auto& p) {
            return Join(p.GetMsgCode(), p.GetCr(), p.GetIndex(), p.GetSubIndex(), p.GetErrorCode(), p.GetAddInfo());
        }));
    samples.push_back(Sample<Io::Interbus::ServiceErrorPayload>(
        Builder<Io::Interbus::ServiceErrorPayload>(std::uint16_t{0x750}, std::uint16_t{1}, std::uint16_t{2}),
        [](const auto& p) { return Join(p.GetMsgCode(), p.GetErrorCode(), p.GetAddInfo()); }));
    samples.push_back(Sample<Io::Interbus::StatePayload>(
        Builder<Io::Interbus::StatePayload>(std::uint16_t{0xE4}, std::uint16_t{0x283}, std::uint16_t{0xDC0}),
        [](const auto& p) { return Join(p.GetState(), p.GetErrorCode(), p.GetAddInfo()); }));
    samples.push_back(Sample<Io::ProfinetStack::AlarmPayload>(
        Builder<Io::ProfinetStack::AlarmPayload>(String("Diag"), String("dev"), std::uint16_t{1}, std::uint16_t{2},
            3u, 4u, std::uint16_t{5}, true, false, true, false, String("text")),
        [](const auto& p) {
            return Join(p.GetAlarmType(), p.GetDeviceName(), p.GetSlotNumber(), p.GetSubslotNumber(),
                p.GetModuleNumber(), p.GetSubModuleNumber(), p.GetSequenceNumber(), p.GetIsChannelDiagnosis(),
                p.GetIsManufacturerSpecificDiagnosis(), p.GetIsSubmoduleDiagnosisState(), p.GetIsArDiagnosisState(),
                p.GetAlarmText());
        }));
    samples.push_back(Sample<Io::ProfinetStack::AlarmPayload2>(
        Builder<Io::ProfinetStack::AlarmPayload2>(String("dev"), 1u, true, std::uint16_t{2}, String("Diag"),
            std::uint16_t{3}, std::uint16_t{4}, 5u, 6u, std::uint16_t{7}, true, true, false, false, std::uint16_t{8},
            String("Usi"), String("info")),
        [](const auto& p) {
            return Join(p.GetDeviceName(), p.GetApi(), p.IsHighPriority(), p.GetAlarmType(), p.GetAlarmTypeName(),
                p.GetSlotNumber(), p.GetSubslotNumber(), p.GetModuleNumber(), p.GetSubModuleNumber(),
                p.GetSequenceNumber(), p.GetIsChannelDiagnosis(), p.GetIsManufacturerSpecificDiagnosis(),
                p.GetIsSubmoduleDiagnosisState(), p.GetIsArDiagnosisState(), p.GetUserDataStructureIdentifier(),
                p.GetUserDataStructureIdentifierName(), p.GetUserDataInfo());
        }));
    samples.push_back(Sample<Io::ProfinetStack::DcpSignalPayload>(
        Builder<Io::ProfinetStack::DcpSignalPayload>(true, String("Kiv.Io.PnD"), Io::ProfinetStack::PnStationType::Device),
        [](const auto& p) { return Join(p.IsEnabled(), p.GetComponentName(), p.GetStationType()); }));
    samples.push_back(Sample<Io::ProfinetStack::InterfaceAddressPayload>(
        Builder<Io::ProfinetStack::InterfaceAddressPayload>(String("1.2.3.4"), String("255.0.0.0"), String("1.1.1.1"), true),
        [](const auto& p) { return Join(p.GetIpAddress(), p.GetNetmask(), p.GetGateway(), p.IsVolatile()); }));
    samples.push_back(Sample<Io::ProfinetStack::MessageWithStationNamePayload>(
        Builder<Io::ProfinetStack::MessageWithStationNamePayload>(String("The station name is set to: {}"), String("plc")),
        [](const auto& p) { return Join(p.GetStationName()); }));
    samples.push_back(Sample<Io::ProfinetStack::PnStationStatePayload>(
        Builder<Io::ProfinetStack::PnStationStatePayload>(
            String("Kiv.Io.PnC"), Io::ProfinetStack::PnStationType::Controller, true, false),
        [](const auto& p) { return Join(p.GetComponentName(), p.GetStationType(), p.GetBfLed(), p.GetSfLed()); }));
    samples.push_back(Sample<NotificationLogger::InvalidStorageFilePayload>(
        Builder<NotificationLogger::InvalidStorageFilePayload>(String("A"), String("/f"), String("/b"), String("bad")),
        [](const auto& p) { return Join(p.GetArchiveName(), p.GetFilePath(), p.GetBackupFilePath(), p.GetMessage()); }));
    samples.push_back(Sample<NotificationLogger::MessageWithArchiveNamePayload>(
        Builder<NotificationLogger::MessageWithArchiveNamePayload>(String("Closing archive '{}'."), String("A")),
        [](const auto& p) { return Join(p.GetArchiveName()); }));
    samples.push_back(Sample<NotificationLogger::StorageFileFormatMigrationPayload>(
        Builder<NotificationLogger::StorageFileFormatMigrationPayload>(String("A"), String("/f"),
            NotificationLogger::StorageFileFormatMigrationResult::Downgrade, 2, 1, String("/b")),
        [](const auto& p) {
            return Join(p.GetArchiveName(), p.GetFilePath(), p.GetResult(), p.GetSourceVersion(),
                p.GetDestinationVersion(), p.GetBackupFilePath());
        }));
    samples.push_back(Sample<NotificationLogger::StorageFileIntegrityCheckPayload>(
        Builder<NotificationLogger::StorageFileIntegrityCheckPayload>(
            String("A"), String("/f"), String("/b"), String(std::string(1200, 'm'))),
        [](const auto& p) { return Join(p.GetArchiveName(), p.GetFilePath(), p.GetBackupFilePath(), p.GetMessage()); }));
    samples.push_back(Sample<Plc::ExceptionInformationPayload>(
        Builder<Plc::ExceptionInformationPayload>(Plc::ExceptionTypeId::Signal, 11u, String("SIGSEGV"),
            String("Task"), String("Prog"), String("first\nsecond"), String(std::string(700, 'x'))),
        [](const auto& p) {
            return Join(p.GetExceptionType(), p.GetSubTypeId(), p.GetSubType(), p.GetTaskName(), p.GetProgramName(),
                p.GetInformation(), p.GetExtendedInformation());
        }));
    samples.push_back(Sample<Plc::ForceInformationPayload>(
        Builder<Plc::ForceInformationPayload>(true), [](const auto& p) { return Join(p.IsActive()); }));
    samples.push_back(Sample<Plc::PlcStateChangedPayload>(
        Builder<Plc::PlcStateChangedPayload>(
            Kiv::Plc::Commons::Domain::PlcState::Stop, static_cast<Kiv::Plc::Commons::Domain::PlcState>(0x40043)),
        [](const auto& p) { return Join(p.GetLastState(), p.GetNewState()); }));
    samples.push_back(Sample<Security::SecurityNotificationPayload>(
        [] {
            Security::SecurityNotificationInfo info;
            info.AddInfo("username", "admin");
            info.AddInfo("objectname", "{obj}");
            return std::unique_ptr<Nm::IPayload>(
                std::make_unique<Security::SecurityNotificationPayload>(String("User added"), info, String("LOG_AUTH")));
        },
        [](const auto& p) {
            return Join(p.GetInfo().GetJsonEncoding(), p.GetInfo().GetInfo("username"), p.GetSyslogFacility(),
                p.GetMessage());
        }));
    samples.push_back(Sample<Services::DataLogger::ExceptionInformationPayload>(
        Builder<Services::DataLogger::ExceptionInformationPayload>(Services::DataLogger::ExceptionKind::KivException,
            2u, String("sub"), String("S1"), String("info"), String("ext")),
        [](const auto& p) {
            return Join(p.GetExceptionKind(), p.GetSubTypeId(), p.GetSubType(), p.GetSessionName(),
                p.GetInformation(), p.GetExtendedInformation());
        }));
    samples.push_back(Sample<Services::Redundancy::RedundancyStateChangedPayload>(
        Builder<Services::Redundancy::RedundancyStateChangedPayload>(String("role"), String("primary")),
        [](const auto& p) { return Join(p.GetInfoType(), p.GetValue()); }));
    samples.push_back(Sample<Services::SpnsProxy::SplcLedRegisterChangedPayload>(
        Builder<Services::SpnsProxy::SplcLedRegisterChangedPayload>(std::uint16_t{26}, std::uint16_t{27}),
        [](const auto& p) { return Join(p.GetLast(), p.GetCurrent()); }));
    samples.push_back(Sample<Services::SpnsProxy::SplcStateChangedPayload>(
        Builder<Services::SpnsProxy::SplcStateChangedPayload>(std::uint16_t{1}, std::uint16_t{2}),
        [](const auto& p) { return Join(p.GetLast(), p.GetCurrent()); }));
    samples.push_back(Sample<Services::SpnsProxy::SpnsProxyProfisafeNotificationPayload>(
        Builder<Services::SpnsProxy::SpnsProxyProfisafeNotificationPayload>(
            100u, Services::SpnsProxy::SpnsProxyProfisafeDiagBit::F_ADDR_XXXXX_LOOPBACK, false),
        [](const auto& p) { return Join(p.GetLastFAddress(), p.GetLastBit(), p.GetLastBitValue()); }));
    samples.push_back(Sample<SystemWatchdog::SystemWatchdogStateChangedPayload>(
        Builder<SystemWatchdog::SystemWatchdogStateChangedPayload>(
            SystemWatchdog::WatchdogStatusInfo::WatchdogQuit, String("{allowed}")),
        [](const auto& p) { return Join(p.GetNewState(), p.GetPlcStartupAllowedConfigValue()); }));
    return samples;
}

} // namespace

const std::vector<PayloadSample>& PayloadSamples()
{
    static const std::vector<PayloadSample> samples = MakeSamples();
    return samples;
}

std::string ReadGeneric(const Nm::Notification& notification)
{
    const Nm::GenericPayload payload(notification);
    std::string line;
    const auto& fields = payload.GetAsRawPayloadType();
    for (std::uint32_t i = 0; i < fields.size(); ++i)
    {
        const auto& field = payload.GetFieldValue(i);
        line += (i == 0 ? "" : " | ") + fmt::format("{}:{}", field.GetType(), field.ToString());
    }
    return line;
}

std::string ReceivedLine(const std::string& typeName, const Nm::Notification& notification)
{
    for (const auto& sample : PayloadSamples())
    {
        if (sample.typeName == typeName)
        {
            const std::string text = Nm::GenericPayload(notification).ToString().GetStdString();
            std::string line = "payload " + typeName + " generic=" + ReadGeneric(notification) + " typed=" +
                               sample.readTyped(notification) + " text=" + text;
            // One line each: line feeds of the texts written as "\\n".
            std::string escaped;
            for (const char c : line)
            {
                escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
            }
            return escaped;
        }
    }
    return "payload " + typeName + " unknown";
}

} // namespace Kiv::System::NmPayload::Tests
