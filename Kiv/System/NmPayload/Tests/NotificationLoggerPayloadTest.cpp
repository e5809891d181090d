#include "Kiv/System/NmPayload/NotificationLogger/InvalidStorageFilePayload.hpp"
#include "Kiv/System/NmPayload/NotificationLogger/MessageWithArchiveNamePayload.hpp"
#include "Kiv/System/NmPayload/NotificationLogger/StorageFileFormatMigrationPayload.hpp"
#include "Kiv/System/NmPayload/NotificationLogger/StorageFileIntegrityCheckPayload.hpp"
#include "Kiv/System/NmPayload/PayloadText.hpp"
#include "Kiv/System/NmPayload/Tests/NmPayloadTestSupport.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"

#include <gtest/gtest.h>

namespace Kiv::System::NmPayload::Tests
{
namespace
{

using namespace Kiv::System::NmPayload::NotificationLogger;
using Kiv::System::Commons::Tests::MessageOf;
using R = StorageFileFormatMigrationResult;

using NotificationLoggerPayloadTest = NmPayloadTest;

TEST_F(NotificationLoggerPayloadTest, ExamplesReproduce)
{
    std::vector<PayloadExample> examples;
    examples.push_back({Make<StorageFileFormatMigrationPayload>("A", "/f.db", R::Downgrade, 1, 0, "/f.bak"),
        {"Archive '{0}': File format downgrade of '{1}' from version {3} to version {4} is not supported. Old file is "
         "backuped at '{5}'.",
            "A", "/f.db", "Downgrade", "1", "0", "/f.bak"},
        "Archive 'A': File format downgrade of '/f.db' from version 1 to version 0 is not supported. Old file is "
        "backuped at '/f.bak'."});
    examples.push_back({Make<StorageFileFormatMigrationPayload>(std::make_tuple("", "", R::NotPossible, 2, 5, "")),
        {"File format migration from version {3} to version {4} is not possible. Required migration steps do not exist.",
            "", "", "NotPossible", "2", "5", ""},
        "File format migration from version 2 to version 5 is not possible. Required migration steps do not exist."});
    examples.push_back({Make<StorageFileFormatMigrationPayload>("A", "/f", R::Successful, 1, 2, ""),
        {"Archive '{0}': File format migration of '{1}' from version {3} to version {4} completed successfully.", "A",
            "/f", "Successful", "1", "2", ""},
        "Archive 'A': File format migration of '/f' from version 1 to version 2 completed successfully."});
    examples.push_back({Make<StorageFileFormatMigrationPayload>("A", "/f", R::Failed, 1, 2, ""),
        {"Archive '{0}': File format migration of '{1}' from version {3} to version {4} failed.", "A", "/f", "Failed",
            "1", "2", ""},
        "Archive 'A': File format migration of '/f' from version 1 to version 2 failed."});
    examples.push_back({Make<StorageFileFormatMigrationPayload>("A", "/f", R::None, 1, 2, ""),
        {"Invalid StorageFileFormatMigrationResult: result=0", "A", "/f", "None", "1", "2", ""},
        "Invalid StorageFileFormatMigrationResult: result=0"});
    examples.push_back({Make<MessageWithArchiveNamePayload>("Closing archive '{}'.", "Alarms"),
        {"Closing archive '{}'.", "Alarms"}, "Closing archive 'Alarms'."});
    examples.push_back({Make<InvalidStorageFilePayload>("A", "/f", "/b", "bad header"),
        {"Archive '{}': Storage file '{}' is invalid. Backup created at '{}'. {}", "A", "/f", "/b", "bad header"},
        "Archive 'A': Storage file '/f' is invalid. Backup created at '/b'. bad header"});
    examples.push_back({Make<StorageFileIntegrityCheckPayload>("A", "/f", "/b", ""),
        {"Archive '{0}': Integrity check of '{1}' failed. Backup created at '{2}'.\n{4}", "A", "/f", "/b", "1", ""},
        "Archive 'A': Integrity check of '/f' failed. Backup created at '/b'.\n"});
    examples.push_back({Make<StorageFileIntegrityCheckPayload>(std::make_tuple("A", "/f", "/b", "crc mismatch")),
        {"Archive '{0}': Integrity check of '{1}' failed. Backup created at '{2}'.\n{4}", "A", "/f", "/b", "1",
            "crc mismatch"},
        "Archive 'A': Integrity check of '/f' failed. Backup created at '/b'.\ncrc mismatch"});
    ExpectExamples(examples);
}

TEST_F(NotificationLoggerPayloadTest, MigrationResultBoundaries)
{
    EXPECT_EQ(MessageOf<Kiv::Exception>([] { StorageFileFormatMigrationPayload("A", "/f", static_cast<R>(5), 1, 2, ""); }),
        "Invalid value for Enum "
        "'Kiv::Enum<Kiv::System::NmPayload::NotificationLogger::StorageFileFormatMigrationResult>' occurs: 5");
    const StorageFileFormatMigrationPayload payload("A", "/f", R::Downgrade, 1, 0, "/b");
    const auto notification = Received(payload);
    const StorageFileFormatMigrationPayload received(notification);
    EXPECT_EQ(received.GetResult(), R::Downgrade);
    EXPECT_EQ(received.GetSourceVersion(), 1);
    EXPECT_EQ(received.GetDestinationVersion(), 0);
    EXPECT_EQ(received.GetBackupFilePath(), "/b");
}

TEST_F(NotificationLoggerPayloadTest, IntegrityMessagePieces)
{
    const StorageFileIntegrityCheckPayload full("A", "/f", "/b", String(std::string(511, 'x')));
    EXPECT_EQ(full.GetAsRawPayloadType().size(), 7u);
    const std::string format = full.GetAsRawPayloadType()[0].GetChars();
    EXPECT_EQ(format.substr(format.size() - 6), "{4}{5}");
    std::string message;
    for (int i = 0; i < 1200; ++i)
    {
        message.push_back(static_cast<char>('a' + i % 26));
    }
    const StorageFileIntegrityCheckPayload payload("A", "/f", "/b", String(message));
    const auto notification = Received(payload);
    const StorageFileIntegrityCheckPayload received(notification);
    EXPECT_EQ(received.GetMessage(), message);
    EXPECT_EQ(received.GetArchiveName(), "A");
    EXPECT_EQ(std::string(payload.GetAsRawPayloadType()[6].GetChars()).size(), 511u);
    EXPECT_EQ(std::string(payload.GetAsRawPayloadType()[7].GetChars()).size(), 178u);
}

// Pins the fault that a message of 22,995 bytes or more gave the payload 51
// fields and its text form failed, so the logger lost the notification; and
// that a longer one could not be built at all.
TEST_F(NotificationLoggerPayloadTest, LongIntegrityMessagesStillBecomeText)
{
    const std::string message(22995, 'i');
    const StorageFileIntegrityCheckPayload payload("A", "/f", "/b", String(message));
    EXPECT_GE(payload.GetAsRawPayloadType().size(), 51u);
    EXPECT_EQ(payload.ToString(), "Archive 'A': Integrity check of '/f' failed. Backup created at '/b'.\n" + message);

    const std::string huge(100 * 1024, 'h');
    const StorageFileIntegrityCheckPayload cut("A", "/f", "/b", String(huge));
    const std::string text = cut.ToString().GetStdString();
    const std::string marker = PayloadText::CutMarker;
    EXPECT_EQ(text.substr(text.size() - marker.size()), marker);
    EXPECT_LT(text.size(), huge.size());
    EXPECT_GT(text.size(), 20000u);
}

// A message longer than one field is cut at a character boundary and marked,
// never refused; the paths are refused from 512 bytes.
TEST_F(NotificationLoggerPayloadTest, InvalidStorageFileMessageIsCut)
{
    std::string message;
    while (message.size() < 600)
    {
        message += "\xe2\x82\xac"; // three bytes a character
    }
    const InvalidStorageFilePayload payload("A", "/f", "/b", String(message));
    const std::string stored = payload.GetMessage().GetStdString();
    EXPECT_LE(stored.size(), 511u);
    const std::string marker = PayloadText::CutMarker;
    EXPECT_EQ(stored.substr(stored.size() - marker.size()), marker);
    EXPECT_EQ((stored.size() - marker.size()) % 3, 0u);
    EXPECT_EQ(MessageOf<Commons::ArgumentException>(
                  [] { InvalidStorageFilePayload("A", String(std::string(600, 'p')), "/b", "m"); }),
        "Cannot copy string: argument string length 600 exceeds MaxStringSize 512");
}

} // namespace
} // namespace Kiv::System::NmPayload::Tests
