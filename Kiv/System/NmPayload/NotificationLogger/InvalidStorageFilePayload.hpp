#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"
#include "Kiv/System/NmPayload/PayloadText.hpp"

namespace Kiv::System::NmPayload::NotificationLogger
{

// A storage file of an archive is unusable and was backed up
// ("Kiv.Services.NotificationLogger.Archive.InvalidStorageFile"). A message
// longer than one field is cut (at a character boundary, marked), never refused.
class InvalidStorageFilePayload : public FieldsPayload<InvalidStorageFilePayload, String, String, String, String>
{
public:
    InvalidStorageFilePayload(
        const String& archiveName, const String& filePath, const String& backupFilePath, const String& message)
        : FieldsPayload("Archive '{}': Storage file '{}' is invalid. Backup created at '{}'. {}", archiveName,
              filePath, backupFilePath, PayloadText::Cut(message, 511))
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(InvalidStorageFilePayload, const char*, const char*, const char*, const char*)
    explicit InvalidStorageFilePayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    String GetArchiveName() const { return Get<0>(); }
    String GetFilePath() const { return Get<1>(); }
    String GetBackupFilePath() const { return Get<2>(); }
    String GetMessage() const { return Get<3>(); }
};

} // namespace Kiv::System::NmPayload::NotificationLogger
