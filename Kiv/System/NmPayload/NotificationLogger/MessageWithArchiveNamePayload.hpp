#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

namespace Kiv::System::NmPayload::NotificationLogger
{

// An event about one archive: the sender's message is the format string
// (such as "Closing archive '{}'."), the archive name its field.
class MessageWithArchiveNamePayload : public FieldsPayload<MessageWithArchiveNamePayload, String>
{
public:
    MessageWithArchiveNamePayload(const String& message, const String& archiveName)
        : FieldsPayload(message, archiveName)
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(MessageWithArchiveNamePayload, const char*, const char*)
    explicit MessageWithArchiveNamePayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    String GetArchiveName() const { return Get<0>(); }
};

} // namespace Kiv::System::NmPayload::NotificationLogger
