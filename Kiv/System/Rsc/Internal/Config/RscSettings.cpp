#include "Kiv/System/Rsc/Internal/Config/RscSettings.hpp"

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"
#include "Kiv/System/Commons/XmlException.hpp"

namespace Kiv::System::Rsc::Internal::Config
{

using Kiv::System::Commons::XmlException;
using Kiv::System::Commons::Xml::XmlReader;
using Kiv::System::Commons::Xml::XmlSerializationContext;
using Kiv::System::Commons::Xml::XmlWriter;

namespace
{

constexpr std::int32_t NoTimeout = -1;
constexpr std::int32_t HighestPort = 65535;

// Reports every child of an element that has none and skips it.
void ReportChildren(XmlReader& reader, XmlSerializationContext& context)
{
    String name;
    while (reader.TryReadStartElement(name, true))
    {
        context.InvalidXmlElementOccurs(reader, name.CStr());
        reader.SkipElementContent();
        reader.ReadEndElement();
    }
}

} // namespace

RscSettings::RscSettings()
{
    CommonRemoting::RemotingSettings::HasIpcSupport = true;
}

RscSettings::~RscSettings() = default;

void RscSettings::EnableDebugMode()
{
    this->ipcSettings.sessionTimeout = NoTimeout;
    this->serverSettings.streamSettings.sendTimeout = NoTimeout;
    this->serverSettings.streamSettings.receiveTimeout = NoTimeout;
    CommonRemoting::RemotingSettings::clientSettings.connectTimeout = NoTimeout;
}

void RscSettings::ReadXml(XmlReader& reader, XmlSerializationContext& context)
{
    String name;
    while (reader.TryReadStartElement(name, true))
    {
        if (name == "ClientSettings")
        {
            this->ReadClientSettings(reader);
            ReportChildren(reader, context);
        }
        else if (name == "IpcServerSettings")
        {
            this->ReadIpcServerSettings(reader, context);
        }
        else if (name == "IpcBrokerSettings")
        {
            this->ReadIpcBrokerSettings(reader);
            ReportChildren(reader, context);
        }
        else
        {
            context.InvalidXmlElementOccurs(reader, name.CStr());
            reader.SkipElementContent();
        }
        reader.ReadEndElement();
    }
}

void RscSettings::WriteXml(XmlWriter&, XmlSerializationContext&)
{
}

void RscSettings::ReadClientSettings(XmlReader& reader)
{
    reader.TryGetAttributeValue("connectTimeout", CommonRemoting::RemotingSettings::clientSettings.connectTimeout);
}

void RscSettings::ReadIpcServerSettings(XmlReader& reader, XmlSerializationContext& context)
{
    reader.TryGetAttributeValue("connectionsBacklog", this->ipcSettings.connectionsBacklog);
    reader.TryGetAttributeValue("sessionTimeout", this->ipcSettings.sessionTimeout);
    reader.TryGetAttributeValue("maxConnections", this->serverSettings.maxConnections);
    reader.TryGetAttributeValue("threadStackSize", this->serverSettings.threadStackSize);

    String name;
    while (reader.TryReadStartElement(name, true))
    {
        if (name == "StreamSettings")
        {
            this->ReadStreamSettings(reader);
            ReportChildren(reader, context);
        }
        else if (name == "SecuritySettings")
        {
            this->ReadSecuritySettings(reader);
            ReportChildren(reader, context);
        }
        else
        {
            context.InvalidXmlElementOccurs(reader, name.CStr());
            reader.SkipElementContent();
        }
        reader.ReadEndElement();
    }
}

void RscSettings::ReadStreamSettings(XmlReader& reader)
{
    CommonRemoting::StreamSettings& stream = this->serverSettings.streamSettings;
    reader.TryGetAttributeValue("sendTimeout", stream.sendTimeout);
    reader.TryGetAttributeValue("receiveTimeout", stream.receiveTimeout);
    reader.TryGetAttributeValue("readBufferSize", stream.readBufferSize);
    reader.TryGetAttributeValue("writeBufferSize", stream.writeBufferSize);
}

void RscSettings::ReadSecuritySettings(XmlReader& reader)
{
    this->serverSettings.authorize = reader.GetAttributeValue<bool>("authorize");
}

void RscSettings::ReadIpcBrokerSettings(XmlReader& reader)
{
    // An empty name or a port the broker cannot listen on would only show
    // later, as a child process that finds no broker.
    String address;
    if (reader.TryGetAttributeValue("ipcAddress", address))
    {
        if (address.empty())
        {
            throw XmlException("Attribute ipcAddress of element {0} must not be empty", reader.GetElementLocalName());
        }
        this->brokerIpcAddress = address.GetStdString();
    }
    std::int32_t port = this->brokerTcpPort;
    if (reader.TryGetAttributeValue("tcpPort", port))
    {
        if (port < 1 || port > HighestPort)
        {
            throw XmlException("Attribute tcpPort of element {0} must be a port from 1 to {1}, value: {2}",
                reader.GetElementLocalName(), HighestPort, port);
        }
        this->brokerTcpPort = port;
    }
}

} // namespace Kiv::System::Rsc::Internal::Config
