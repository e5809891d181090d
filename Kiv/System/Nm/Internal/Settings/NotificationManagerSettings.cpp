#include "Kiv/System/Nm/Internal/Settings/NotificationManagerSettings.hpp"

#include "Kiv/System/Commons/Xml/MultiXmlConfigDocument.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"
#include "Kiv/System/Commons/XmlException.hpp"

namespace Kiv::System::Nm::Internal::Settings
{

using Commons::XmlException;
using Commons::Xml::XmlReader;
using Commons::Xml::XmlSerializationContext;
using Commons::Xml::XmlWriter;

NotificationManagerSettings NotificationManagerSettings::LoadFromFile(const String& path)
{
    NotificationManagerSettings settings;
    if (path.empty())
    {
        return settings;
    }
    Commons::Xml::MultiXmlConfigDocument document(GetDocumentElementName(), settings);
    document.Load(path);
    return settings;
}

void NotificationManagerSettings::ReadXml(XmlReader& reader, XmlSerializationContext& context)
{
    ReadMaxElements(*this,
        {{"NotificationBroker", 0, &NotificationManagerSettings::ReadNotificationBroker},
            {"NonBlockingNotificationSendingProxy", 0,
                &NotificationManagerSettings::ReadNonBlockingNotificationSendingProxy}},
        MaxElements, reader, context);
}

void NotificationManagerSettings::WriteXml(XmlWriter&, XmlSerializationContext&)
{
}

void NotificationManagerSettings::ReadNotificationBroker(XmlReader& reader, XmlSerializationContext&)
{
    this->notificationBrokerQueueLength = ReadQueueLength(reader);
}

void NotificationManagerSettings::ReadNonBlockingNotificationSendingProxy(XmlReader& reader, XmlSerializationContext&)
{
    this->nonBlockingNotificationSendingProxyQueueLength = ReadQueueLength(reader);
}

std::uint32_t NotificationManagerSettings::ReadQueueLength(XmlReader& reader)
{
    const auto queueLength = reader.GetAttributeValue<std::uint32_t>("queueLength");
    ThrowIfQueueLengthIsInvalid(reader, queueLength);
    return queueLength;
}

void NotificationManagerSettings::ThrowIfQueueLengthIsInvalid(XmlReader& reader, std::uint32_t queueLength)
{
    if (queueLength == 0)
    {
        throw XmlException(XmlException::fileLineMessage, String("The queue length must be positive."),
            reader.GetFileName(), reader.GetLineNumber());
    }
}

} // namespace Kiv::System::Nm::Internal::Settings
