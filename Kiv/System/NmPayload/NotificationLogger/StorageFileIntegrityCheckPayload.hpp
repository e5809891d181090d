#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/LongStringPayloadField.hpp"
#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/Nm/SpecializedPayload.hpp"

#include <cstdint>
#include <tuple>

namespace Kiv::System::NmPayload::NotificationLogger
{

// The integrity check of a storage file failed; a backup was made
// ("...Archive.FileIntegrityCheckFailed"). Fields 1 to 3 the archive name,
// file path and backup path, 4 the count N of the message pieces, then the
// pieces. A message longer than the format string can name (some 45,000
// bytes) is cut, marked.
class StorageFileIntegrityCheckPayload : public Nm::SpecializedPayload<StorageFileIntegrityCheckPayload>
{
public:
    StorageFileIntegrityCheckPayload(
        const String& archiveName, const String& filePath, const String& backupFilePath, const String& message);
    explicit StorageFileIntegrityCheckPayload(const std::tuple<const char*, const char*, const char*, const char*>& arguments);
    explicit StorageFileIntegrityCheckPayload(const Nm::Notification& notification);
    StorageFileIntegrityCheckPayload(const StorageFileIntegrityCheckPayload& other);
    StorageFileIntegrityCheckPayload& operator=(const StorageFileIntegrityCheckPayload& other);
    ~StorageFileIntegrityCheckPayload() override = default;

    String GetArchiveName() const;
    String GetFilePath() const;
    String GetBackupFilePath() const;
    String GetMessage() const { return message.GetString(); }
    String BuildFormatString() const;

private:
    std::uint32_t archiveNameIndex;
    std::uint32_t filePathIndex;
    std::uint32_t backupFilePathIndex;
    Nm::LongStringPayloadField message;
};

} // namespace Kiv::System::NmPayload::NotificationLogger
