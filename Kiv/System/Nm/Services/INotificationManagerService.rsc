# The public service of the notification manager (used by the gRPC gateway):
# registration by payload type name, sending and the information queries.
service Kiv::System::Nm::Services::INotificationManagerService
provider "Kiv"
authorize
factory
include "Kiv/System/Nm/NotificationId.hpp"
include "Kiv/System/Nm/NotificationNameId.hpp"
include "Kiv/System/Nm/NotificationRegistrationInfo.hpp"
include "Kiv/System/Nm/NotificationRegistrationStatus.hpp"
include "Kiv/System/Nm/PayloadTypeId.hpp"
include "Kiv/System/Nm/Severity.hpp"
scalar Severity NotificationNameId NotificationRegistrationStatus PayloadTypeId

method NotificationNameId RegisterNotification(in RscString<512> notificationName, in RscString<512> senderName,
                                               in Severity severity, in RscString<512> payloadTypeName)
method void UnregisterNotification(in NotificationNameId notificationNameId)
method NotificationId SendNotification(in NotificationNameId notificationNameId, in DateTime timestamp,
                                       in std::vector<RscVariant<512>> fields)
method RscString<512> GetNotificationName(in NotificationNameId notificationNameId)
method NotificationNameId GetNotificationNameId(in RscString<512> notificationName)
method std::vector<uint32_t> GetNotificationNameIdsByStatus(in NotificationRegistrationStatus status)
method std::vector<uint32_t> GetAllKnownNotificationNameIds()
method NotificationRegistrationInfo GetNotificationRegistration(in NotificationNameId notificationNameId)
method PayloadTypeId GetPayloadTypeId(in RscString<512> payloadTypeName)
method RscString<512> GetPayloadTypeName(in PayloadTypeId payloadTypeId)
method uint64_t GetNumberOfSubmittedNotifications()
