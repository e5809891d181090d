#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::NmPayload::NotificationLogger
{

// The outcome of migrating a storage file to another file-format version.
enum class StorageFileFormatMigrationResult : std::int32_t
{
    None = 0,
    Successful = 1,
    Failed = 2,
    NotPossible = 3,
    Downgrade = 4,
};

const Kiv::EnumDictionary<StorageFileFormatMigrationResult>& GetEnumDictionary(StorageFileFormatMigrationResult);
KIV_ENUM_STREAM_OPERATORS(StorageFileFormatMigrationResult)

} // namespace Kiv::System::NmPayload::NotificationLogger
