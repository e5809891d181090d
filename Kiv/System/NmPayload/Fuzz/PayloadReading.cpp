// Reads arbitrary fields as a received payload of the classes that decode
// texts from other processes: the security notification (counts of pieces,
// the JSON text of its info) and the long texts of the integrity-check and
// exception payloads. Bad fields must end in an exception of the system's
// family (or the standard library's for a missing key), never in a crash, a
// hang or an unbounded allocation.
//
// Input: byte 0 picks the class; then fields, each a type byte and its value:
//   0 empty, 1 Bool (1 byte), 2 Uint32 (4 bytes, little-endian), 3 Int32
//   (4 bytes), 4 String (a length byte, then that many characters), 5 a
//   String of the rest of the input (JSON texts), 6 Uint8 (1 byte).
#include "Kiv/AppDomain.hpp"
#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Nm/GenericPayload.hpp"
#include "Kiv/System/Nm/INotificationManagerInfo.hpp"
#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/NmPayload/NotificationLogger/StorageFileIntegrityCheckPayload.hpp"
#include "Kiv/System/NmPayload/Plc/ExceptionInformationPayload.hpp"
#include "Kiv/System/NmPayload/Security/SecurityNotificationPayload.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Kiv::System;
using Field = Nm::Notification::Field;

namespace
{

// Payload type ids by name, numbered on first request.
class FuzzInfo : public Nm::INotificationManagerInfo
{
public:
    Kiv::String GetNotificationName(Nm::NotificationNameId) const override { return "Fuzz"; }
    Nm::NotificationNameId GetNotificationNameId(const Kiv::String&) override { return Nm::NotificationNameId(); }
    std::vector<Nm::NotificationNameId> GetNotificationNameIdsByStatus(Nm::NotificationRegistrationStatus) const override
    {
        return {};
    }
    std::vector<Nm::NotificationNameId> GetAllKnownNotificationNameIds() const override { return {}; }
    Nm::NotificationRegistrationInfo GetNotificationRegistration(Nm::NotificationNameId id) const override
    {
        return Nm::NotificationRegistrationInfo(id, "Fuzz");
    }
    Nm::PayloadTypeId GetPayloadTypeId(const Kiv::String& name) override
    {
        for (std::size_t i = 0; i < names.size(); ++i)
        {
            if (names[i] == name)
            {
                return Nm::PayloadTypeId(static_cast<std::uint16_t>(i + 1));
            }
        }
        names.push_back(name);
        return Nm::PayloadTypeId(static_cast<std::uint16_t>(names.size()));
    }
    Kiv::String GetPayloadTypeName(Nm::PayloadTypeId) const override { return "Fuzz"; }
    std::uint64_t GetNumberOfSubmittedNotifications() const override { return 0; }

private:
    std::vector<Kiv::String> names;
};

void EnsureEnvironment()
{
    static const bool ready = [] {
        if (!Kiv::Singleton<Kiv::AppDomain>::IsCreated())
        {
            Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
        }
        Kiv::AppDomainSingleton<Nm::INotificationManagerInfo>::CreateInstance<FuzzInfo>();
        return true;
    }();
    (void)ready;
}

std::vector<Field> ReadFields(const std::uint8_t* data, std::size_t size)
{
    std::vector<Field> fields;
    std::size_t at = 0;
    const auto word = [&] {
        std::uint32_t value = 0;
        for (int i = 0; i < 4 && at < size; ++i)
        {
            value |= static_cast<std::uint32_t>(data[at++]) << (8 * i);
        }
        return value;
    };
    while (at < size)
    {
        switch (data[at++] % 7)
        {
        case 0: fields.emplace_back(); break;
        case 1: fields.emplace_back(at < size && data[at++] != 0); break;
        case 2: fields.emplace_back(word()); break;
        case 3: fields.emplace_back(static_cast<std::int32_t>(word())); break;
        case 4:
        {
            const std::size_t length = at < size ? data[at++] : 0;
            const std::size_t take = std::min(length, size - at);
            fields.emplace_back(Kiv::String(reinterpret_cast<const char*>(data + at), take));
            at += take;
            break;
        }
        case 5:
        {
            const std::size_t take = std::min<std::size_t>(size - at, 511);
            fields.emplace_back(Kiv::String(reinterpret_cast<const char*>(data + at), take));
            at += take;
            break;
        }
        default: fields.emplace_back(static_cast<std::uint8_t>(at < size ? data[at++] : 0)); break;
        }
    }
    return fields;
}

template <class P>
Nm::Notification NotificationOf(const std::vector<Field>& fields)
{
    return Nm::Notification(Nm::NotificationId(1), Nm::NotificationNameId(1), Kiv::DateTime::GetUtcNow(),
        Nm::Severity::Info, P::GetPayloadTypeId(), fields);
}

void Read(std::uint8_t which, const std::vector<Field>& fields)
{
    switch (which % 4)
    {
    case 0:
    {
        const auto notification = NotificationOf<NmPayload::Security::SecurityNotificationPayload>(fields);
        const NmPayload::Security::SecurityNotificationPayload payload(notification);
        (void)payload.GetInfo().GetJsonEncoding();
        (void)payload.GetMessage();
        (void)payload.GetSyslogFacility();
        (void)payload.ToString();
        break;
    }
    case 1:
    {
        const Nm::GenericPayload generic(Nm::PayloadTypeId(1), "Fuzz", fields);
        const NmPayload::Security::SecurityNotificationPayload payload(generic);
        (void)payload.GetMessage();
        break;
    }
    case 2:
    {
        const auto notification = NotificationOf<NmPayload::NotificationLogger::StorageFileIntegrityCheckPayload>(fields);
        const NmPayload::NotificationLogger::StorageFileIntegrityCheckPayload payload(notification);
        (void)payload.GetMessage();
        (void)payload.GetArchiveName();
        (void)payload.ToString();
        break;
    }
    default:
    {
        const auto notification = NotificationOf<NmPayload::Plc::ExceptionInformationPayload>(fields);
        const NmPayload::Plc::ExceptionInformationPayload payload(notification);
        (void)payload.GetInformation();
        (void)payload.GetExtendedInformation();
        (void)payload.GetExceptionType();
        (void)payload.ToString();
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    EnsureEnvironment();
    try
    {
        Read(data[0], ReadFields(data + 1, size - 1));
    }
    catch (const Kiv::Exception&)
    {
    }
    catch (const std::out_of_range&)
    {
    }
    return 0;
}
