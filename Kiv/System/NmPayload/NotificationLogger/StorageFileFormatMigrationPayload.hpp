#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"
#include "Kiv/System/NmPayload/NotificationLogger/StorageFileFormatMigrationResult.hpp"

#include <cstdint>

namespace Kiv::System::NmPayload::NotificationLogger
{

// The outcome of migrating a storage file ("...Archive.FileFormatMigration"
// Successful, Failed, NotPossible, Downgrade); the result picks the format string.
class StorageFileFormatMigrationPayload
    : public FieldsPayload<StorageFileFormatMigrationPayload, String, String, StorageFileFormatMigrationResult,
          std::int32_t, std::int32_t, String>
{
public:
    StorageFileFormatMigrationPayload(const String& archiveName, const String& filePath,
        StorageFileFormatMigrationResult result, std::int32_t sourceVersion, std::int32_t destinationVersion,
        const String& backupFilePath)
        : FieldsPayload(GetFormatString(result), archiveName, filePath, result, sourceVersion, destinationVersion,
              backupFilePath)
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(StorageFileFormatMigrationPayload, const char*, const char*,
        StorageFileFormatMigrationResult, std::int32_t, std::int32_t, const char*)
    explicit StorageFileFormatMigrationPayload(const Nm::Notification& notification) : FieldsPayload(notification)
    {
    }

    static String GetFormatString(StorageFileFormatMigrationResult result);

    String GetArchiveName() const { return Get<0>(); }
    String GetFilePath() const { return Get<1>(); }
    StorageFileFormatMigrationResult GetResult() const { return Get<2>(); }
    std::int32_t GetSourceVersion() const { return Get<3>(); }
    std::int32_t GetDestinationVersion() const { return Get<4>(); }
    String GetBackupFilePath() const { return Get<5>(); }
};

} // namespace Kiv::System::NmPayload::NotificationLogger
