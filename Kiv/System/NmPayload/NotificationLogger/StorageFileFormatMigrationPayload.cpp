#include "Kiv/System/NmPayload/NotificationLogger/StorageFileFormatMigrationPayload.hpp"

#include <type_traits>

namespace Kiv::System::NmPayload::NotificationLogger
{

String StorageFileFormatMigrationPayload::GetFormatString(StorageFileFormatMigrationResult result)
{
    switch (result)
    {
    case StorageFileFormatMigrationResult::Successful:
        return "Archive '{0}': File format migration of '{1}' from version {3} to version {4} completed successfully.";
    case StorageFileFormatMigrationResult::Failed:
        return "Archive '{0}': File format migration of '{1}' from version {3} to version {4} failed.";
    case StorageFileFormatMigrationResult::NotPossible:
        return "File format migration from version {3} to version {4} is not possible. Required migration steps do "
               "not exist.";
    case StorageFileFormatMigrationResult::Downgrade:
        return "Archive '{0}': File format downgrade of '{1}' from version {3} to version {4} is not supported. Old "
               "file is backuped at '{5}'.";
    default:
        return String::Format("Invalid StorageFileFormatMigrationResult: result={0}",
            static_cast<std::underlying_type_t<StorageFileFormatMigrationResult>>(result));
    }
}

} // namespace Kiv::System::NmPayload::NotificationLogger
