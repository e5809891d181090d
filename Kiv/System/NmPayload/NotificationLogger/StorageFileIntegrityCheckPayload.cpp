#include "Kiv/System/NmPayload/NotificationLogger/StorageFileIntegrityCheckPayload.hpp"

#include "Kiv/System/NmPayload/LongTextFields.hpp"
#include "Kiv/System/NmPayload/PayloadField.hpp"

namespace Kiv::System::NmPayload::NotificationLogger
{

namespace
{

String FirstLine(std::uint32_t archiveName, std::uint32_t filePath, std::uint32_t backupFilePath)
{
    return String::Format("Archive '{{{0}}}': Integrity check of '{{{1}}}' failed. Backup created at '{{{2}}}'.",
        archiveName - 1, filePath - 1, backupFilePath - 1);
}

} // namespace

StorageFileIntegrityCheckPayload::StorageFileIntegrityCheckPayload(
    const String& archiveName, const String& filePath, const String& backupFilePath, const String& text)
    : SpecializedPayload("Archive '{}': Integrity check of '{}' failed. Backup created at '{}'.\n{}")
    , archiveNameIndex(GetPayload().AddField(RscType::String))
    , filePathIndex(GetPayload().AddField(RscType::String))
    , backupFilePathIndex(GetPayload().AddField(RscType::String))
    , message(GetPayload(), GetPayload().AddField(RscType::Uint32))
{
    const std::size_t used = FirstLine(archiveNameIndex, filePathIndex, backupFilePathIndex).size() + 1;
    const String fitted = LongTextFields::CutToPlaceholders(text, message.GetFieldIndexBegin() + 1, used);
    message.CreatePayloadFieldsForString(fitted);
    message.SetLongStringFieldValues(fitted);
    GetPayload().SetFieldValue(archiveNameIndex, ToField(archiveName));
    GetPayload().SetFieldValue(filePathIndex, ToField(filePath));
    GetPayload().SetFieldValue(backupFilePathIndex, ToField(backupFilePath));
    SetFormatString(BuildFormatString());
}

StorageFileIntegrityCheckPayload::StorageFileIntegrityCheckPayload(
    const std::tuple<const char*, const char*, const char*, const char*>& arguments)
    : StorageFileIntegrityCheckPayload(std::get<0>(arguments), std::get<1>(arguments), std::get<2>(arguments),
          std::get<3>(arguments))
{
}

StorageFileIntegrityCheckPayload::StorageFileIntegrityCheckPayload(const Nm::Notification& notification)
    : SpecializedPayload(notification)
    , archiveNameIndex(GetPayload().AddField(RscType::String))
    , filePathIndex(GetPayload().AddField(RscType::String))
    , backupFilePathIndex(GetPayload().AddField(RscType::String))
    , message(GetPayload(), GetPayload().AddField(RscType::Uint32))
{
    LongTextFields::AddReceivedPieces(GetPayload(), message);
}

StorageFileIntegrityCheckPayload::StorageFileIntegrityCheckPayload(const StorageFileIntegrityCheckPayload& other)
    : SpecializedPayload(other)
    , archiveNameIndex(other.archiveNameIndex)
    , filePathIndex(other.filePathIndex)
    , backupFilePathIndex(other.backupFilePathIndex)
    , message(GetPayload(), other.message.GetFieldIndexBegin())
{
}

StorageFileIntegrityCheckPayload& StorageFileIntegrityCheckPayload::operator=(
    const StorageFileIntegrityCheckPayload& other)
{
    if (this != &other)
    {
        SpecializedPayload::operator=(other);
        archiveNameIndex = other.archiveNameIndex;
        filePathIndex = other.filePathIndex;
        backupFilePathIndex = other.backupFilePathIndex;
        message = Nm::LongStringPayloadField(GetPayload(), other.message.GetFieldIndexBegin());
    }
    return *this;
}

String StorageFileIntegrityCheckPayload::GetArchiveName() const
{
    return ReadField<String>(GetPayload(), archiveNameIndex);
}

String StorageFileIntegrityCheckPayload::GetFilePath() const
{
    return ReadField<String>(GetPayload(), filePathIndex);
}

String StorageFileIntegrityCheckPayload::GetBackupFilePath() const
{
    return ReadField<String>(GetPayload(), backupFilePathIndex);
}

String StorageFileIntegrityCheckPayload::BuildFormatString() const
{
    return String::Format("{0}\n{1}", FirstLine(archiveNameIndex, filePathIndex, backupFilePathIndex),
        message.GetFormatString());
}

} // namespace Kiv::System::NmPayload::NotificationLogger
