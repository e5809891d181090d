# What the broker of the main process knows about notification names, payload
# types and sent notifications. Lists of name ids travel as bare integers.
service Kiv::System::Nm::Services::Internal::INotificationManagerInfoService
provider "Kiv"
factory
include "Kiv/System/Nm/NotificationNameId.hpp"
include "Kiv/System/Nm/NotificationRegistrationInfo.hpp"
include "Kiv/System/Nm/NotificationRegistrationStatus.hpp"
include "Kiv/System/Nm/PayloadTypeId.hpp"
scalar NotificationNameId NotificationRegistrationStatus PayloadTypeId

method RscString<512> GetNotificationName(in NotificationNameId notificationNameId)
method NotificationNameId GetNotificationNameId(in RscString<512> notificationName)
method std::vector<uint32_t> GetNotificationNameIdsByStatus(in NotificationRegistrationStatus status)
method std::vector<uint32_t> GetAllKnownNotificationNameIds()
method NotificationRegistrationInfo GetNotificationRegistration(in NotificationNameId notificationNameId)
method PayloadTypeId GetPayloadTypeId(in RscString<512> payloadTypeName)
method RscString<512> GetPayloadTypeName(in PayloadTypeId payloadTypeId)
method uint64_t GetNumberOfSubmittedNotifications()
