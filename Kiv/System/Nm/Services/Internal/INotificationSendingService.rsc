# How processes register notification names and send notifications to the
# broker of the main process. Identifiers travel as their bare integers.
service Kiv::System::Nm::Services::Internal::INotificationSendingService
provider "Kiv"
factory
include "Kiv/System/Nm/NotificationId.hpp"
include "Kiv/System/Nm/NotificationNameId.hpp"
include "Kiv/System/Nm/PayloadTypeId.hpp"
include "Kiv/System/Nm/Severity.hpp"
scalar Severity NotificationNameId PayloadTypeId

method NotificationNameId RegisterNotification(in RscString<512> notificationName, in RscString<512> senderName,
                                               in Severity severity, in PayloadTypeId payloadTypeId)
method void UnregisterNotification(in NotificationNameId notificationNameId)
method NotificationId SendNotification(in NotificationNameId notificationNameId, in DateTime timestamp,
                                       in std::vector<RscVariant<512>> fields)
