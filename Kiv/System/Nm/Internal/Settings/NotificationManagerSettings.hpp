#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Configuration/ConfigReader.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

#include <cstdint>

namespace Kiv::System::Nm::Internal::Settings
{

// The queue lengths of the notification manager, from its settings file:
//
//     <NotificationManagerSettingsDocument schemaVersion="1.0">
//       <NotificationBroker queueLength="1024"/>                  optional
//       <NonBlockingNotificationSendingProxy queueLength="128"/>  optional
//     </NotificationManagerSettingsDocument>
//
// "queueLength" is mandatory in each element and at least 1; an element that
// occurs twice is read twice (the later value wins), an element of another
// name is reported to the serialization context and skipped.
class NotificationManagerSettings : public Commons::Xml::IXmlSerializable,
                                    public Commons::Configuration::ConfigReader<NotificationManagerSettings>
{
public:
    static constexpr std::uint32_t DefaultNotificationBrokerQueueLength = 1024;
    static constexpr std::uint32_t DefaultNonBlockingNotificationSendingProxyQueueLength = 128;

    NotificationManagerSettings() = default;
    NotificationManagerSettings(const NotificationManagerSettings&) = default;
    NotificationManagerSettings& operator=(const NotificationManagerSettings&) = default;
    ~NotificationManagerSettings() override = default;

    // The defaults for an empty path, without touching the file system;
    // otherwise the file with its includes (the configuration document's
    // errors when it cannot be read or is not valid).
    static NotificationManagerSettings LoadFromFile(const String& path);

    static const char* GetDocumentElementName() noexcept { return "NotificationManagerSettingsDocument"; }

    std::uint32_t GetNotificationBrokerQueueLength() const noexcept { return this->notificationBrokerQueueLength; }
    std::uint32_t GetNonBlockingNotificationSendingProxyQueueLength() const noexcept
    {
        return this->nonBlockingNotificationSendingProxyQueueLength;
    }

    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    // The document is only read: nothing is written.
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    void ReadNotificationBroker(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context);
    void ReadNonBlockingNotificationSendingProxy(
        Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context);

    // The validated "queueLength" of the current element.
    static std::uint32_t ReadQueueLength(Commons::Xml::XmlReader& reader);
    // XmlException "The queue length must be positive." with file and line for 0.
    static void ThrowIfQueueLengthIsInvalid(Commons::Xml::XmlReader& reader, std::uint32_t queueLength);

private:
    std::uint32_t notificationBrokerQueueLength = DefaultNotificationBrokerQueueLength;
    std::uint32_t nonBlockingNotificationSendingProxyQueueLength =
        DefaultNonBlockingNotificationSendingProxyQueueLength;
};

} // namespace Kiv::System::Nm::Internal::Settings
