#include "Kiv/System/Nm/Internal/Settings/NotificationManagerSettings.hpp"

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::System::Nm::Tests
{
namespace
{

using Internal::Settings::NotificationManagerSettings;

class NotificationManagerSettingsTest : public Commons::Diagnostics::Logging::Tests::LoggingTest
{
protected:
    String Write(const std::string& body, const std::string& schemaVersion = "1.0") const
    {
        const std::filesystem::path path = this->folder / "Nm.settings";
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<NotificationManagerSettingsDocument schemaVersion=\""
            << schemaVersion << "\">\n"
            << body << "</NotificationManagerSettingsDocument>\n";
        return String(path.string());
    }

    // The innermost message of what loading threw, or "<no exception>".
    static std::string InnermostMessage(const String& path)
    {
        try
        {
            NotificationManagerSettings::LoadFromFile(path);
        }
        catch (const Kiv::Exception& e)
        {
            const Kiv::Exception* innermost = &e;
            while (innermost->GetInnerException() != nullptr)
            {
                innermost = innermost->GetInnerException().get();
            }
            return innermost->GetMessage().GetStdString();
        }
        return "<no exception>";
    }
};

TEST_F(NotificationManagerSettingsTest, AnEmptyPathGivesTheDefaultsWithoutAFile)
{
    const NotificationManagerSettings settings = NotificationManagerSettings::LoadFromFile(String());
    EXPECT_EQ(settings.GetNotificationBrokerQueueLength(), 1024u);
    EXPECT_EQ(settings.GetNonBlockingNotificationSendingProxyQueueLength(), 128u);
    EXPECT_STREQ(NotificationManagerSettings::GetDocumentElementName(), "NotificationManagerSettingsDocument");
}

TEST_F(NotificationManagerSettingsTest, ValidDocuments)
{
    struct Case
    {
        std::string body;
        std::uint32_t broker;
        std::uint32_t proxy;
        std::string schemaVersion = "1.0";
    };
    const std::vector<Case> cases = {
        {"", 1024, 128},
        {"<NonBlockingNotificationSendingProxy queueLength=\"16\"/>\n", 1024, 16},
        {"<NotificationBroker queueLength=\"1\"/>\n", 1, 128},
        {"<NonBlockingNotificationSendingProxy queueLength=\"7\"/><NotificationBroker queueLength=\"4294967295\"/>\n",
            4294967295u, 7},
        // Read twice: the later value wins.
        {"<NotificationBroker queueLength=\"5\"/><NotificationBroker queueLength=\"6\"/>\n", 6, 128},
        // In a file of a newer schema another element is reported and skipped
        // with its content; the known ones are still read.
        {"<NotificationBroker queueLength=\"9\"/><Other a=\"b\"><NotificationBroker queueLength=\"1\"/></Other>"
         "<NonBlockingNotificationSendingProxy queueLength=\"3\"/>\n",
            9, 3, "1.1"},
    };
    for (const Case& c : cases)
    {
        NotificationManagerSettings settings;
        ASSERT_NO_THROW(settings = NotificationManagerSettings::LoadFromFile(Write(c.body, c.schemaVersion))) << c.body;
        EXPECT_EQ(settings.GetNotificationBrokerQueueLength(), c.broker) << c.body;
        EXPECT_EQ(settings.GetNonBlockingNotificationSendingProxyQueueLength(), c.proxy) << c.body;
    }
}

TEST_F(NotificationManagerSettingsTest, InvalidQueueLengths)
{
    struct Case
    {
        std::string body;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"<NotificationBroker/>",
            "GetAttributeValue failed for mandatory attribute: queueLength elementName: NotificationBroker"},
        {"<NonBlockingNotificationSendingProxy/>",
            "GetAttributeValue failed for mandatory attribute: queueLength elementName: "
            "NonBlockingNotificationSendingProxy"},
        {"<NotificationBroker queueLength=\"abc\"/>",
            "Cast of attribute queueLength to unsigned int failed value: abc"},
        // A leading '-' is refused, never wrapped to a huge queue.
        {"<NotificationBroker queueLength=\"-1\"/>", "Cast of attribute queueLength to unsigned int failed value: -1"},
        // The serialization context refuses an unknown element of a file of the current schema.
        {"<Other/>", "Invalid XML element 'Other' detected. ("},
        {"<NotificationBroker queueLength=\"4294967296\"/>",
            "Cast of attribute queueLength to unsigned int failed value: 4294967296"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(InnermostMessage(Write(c.body)).substr(0, c.message.size()), c.message) << c.body;
    }
}

TEST_F(NotificationManagerSettingsTest, ZeroIsRefusedWithTheFileAndLine)
{
    const String path = Write("\n<NonBlockingNotificationSendingProxy queueLength=\"0\"/>\n");
    const std::string message = InnermostMessage(path);
    EXPECT_EQ(message.rfind("The queue length must be positive. (", 0), 0u) << message;
    EXPECT_NE(message.find("Nm.settings"), std::string::npos) << message;
    EXPECT_NE(message.find(":4)"), std::string::npos) << message;
}

TEST_F(NotificationManagerSettingsTest, AMissingFileFails)
{
    EXPECT_THROW(NotificationManagerSettings::LoadFromFile(String((this->folder / "missing.settings").string())),
        Kiv::Exception);
}

} // namespace
} // namespace Kiv::System::Nm::Tests
