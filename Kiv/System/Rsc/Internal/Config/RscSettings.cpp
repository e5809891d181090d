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
    ReadMaxElements(*this,
        {
            {"ClientSettings", 0, &RscSettings::ReadClientSettings},
            {"IpcServerSettings", 0, &RscSettings::ReadIpcServerSettings},
            {"IpcBrokerSettings", 0, &RscSettings::ReadIpcBrokerSettings},
        },
        MaxElements, reader, context);
}

void RscSettings::WriteXml(XmlWriter&, XmlSerializationContext&)
{
}

void RscSettings::ReadClientSettings(XmlReader& reader, XmlSerializationContext& context)
{
    reader.TryGetAttributeValue("connectTimeout", CommonRemoting::RemotingSettings::clientSettings.connectTimeout);
    ReportChildren(reader, context);
}

void RscSettings::ReadIpcServerSettings(XmlReader& reader, XmlSerializationContext& context)
{
    reader.TryGetAttributeValue("connectionsBacklog", this->ipcSettings.connectionsBacklog);
    reader.TryGetAttributeValue("sessionTimeout", this->ipcSettings.sessionTimeout);
    reader.TryGetAttributeValue("maxConnections", this->serverSettings.maxConnections);
    reader.TryGetAttributeValue("threadStackSize", this->serverSettings.threadStackSize);
    reader.TryGetAttributeValue("maxRequestAllocation", this->serverSettings.maxRequestAllocation);

    ReadMaxElements(*this,
        {
            {"StreamSettings", 0, &RscSettings::ReadStreamSettings},
            {"SecuritySettings", 0, &RscSettings::ReadSecuritySettings},
        },
        MaxElements, reader, context);
}

void RscSettings::ReadStreamSettings(XmlReader& reader, XmlSerializationContext& context)
{
    CommonRemoting::StreamSettings& stream = this->serverSettings.streamSettings;
    reader.TryGetAttributeValue("sendTimeout", stream.sendTimeout);
    reader.TryGetAttributeValue("receiveTimeout", stream.receiveTimeout);
    reader.TryGetAttributeValue("readBufferSize", stream.readBufferSize);
    reader.TryGetAttributeValue("writeBufferSize", stream.writeBufferSize);
    ReportChildren(reader, context);
}

void RscSettings::ReadSecuritySettings(XmlReader& reader, XmlSerializationContext& context)
{
    this->serverSettings.authorize = reader.GetAttributeValue<bool>("authorize");
    ReportChildren(reader, context);
}

void RscSettings::ReadIpcBrokerSettings(XmlReader& reader, XmlSerializationContext& context)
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
    ReportChildren(reader, context);
}

} // namespace Kiv::System::Rsc::Internal::Config
