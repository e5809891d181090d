#include "Kiv/System/NmPayload/NotificationLogger/StorageFileFormatMigrationResult.hpp"

namespace Kiv::System::NmPayload::NotificationLogger
{

const Kiv::EnumDictionary<StorageFileFormatMigrationResult>& GetEnumDictionary(StorageFileFormatMigrationResult)
{
    using R = StorageFileFormatMigrationResult;
    static const Kiv::EnumDictionary<R> dictionary("", {{R::None, "None"}, {R::Successful, "Successful"},
                                                           {R::Failed, "Failed"}, {R::NotPossible, "NotPossible"},
                                                           {R::Downgrade, "Downgrade"}});
    return dictionary;
}

} // namespace Kiv::System::NmPayload::NotificationLogger
