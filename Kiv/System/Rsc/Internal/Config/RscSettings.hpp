#pragma once

#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/RemotingSettings.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "Kiv/System/Commons/Configuration/ConfigReader.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

#include <cstdint>
#include <string>

namespace Kiv::System::Rsc::Internal::Config
{

// The content of the "RscSettings" element of a process's RSC settings
// document: how its remoting server listens and serves, and how its client
// connections connect.
//
//     <RscSettings>
//       <ClientSettings connectTimeout="3000"/>
//       <IpcServerSettings connectionsBacklog="5" sessionTimeout="0" maxConnections="64" threadStackSize="0"
//                          maxRequestAllocation="16777216">
//         <StreamSettings sendTimeout="5000" receiveTimeout="5000" readBufferSize="256" writeBufferSize="256"/>
//         <SecuritySettings authorize="false"/>            "authorize" mandatory
//       </IpcServerSettings>
//       <IpcBrokerSettings ipcAddress="*" tcpPort="41120"/>
//     </RscSettings>
//
// Every attribute but "authorize" is optional and an absent one keeps its
// default. Without "maxConnections" the transport's bound on simultaneous
// connections stays (each connection holds a worker thread); 0 lifts it.
// "maxRequestAllocation" bounds the bytes that decoding one request's
// arguments may allocate (16 MiB without it; 0 lifts it): a request over it
// ends its connection before any service code runs. Time-outs are
// milliseconds, -1 for none. The client's connect
// time-out is process-wide: it goes straight into the transport's client
// settings. "IpcBrokerSettings" names the invariant addresses at which the
// IPC broker of the main process listens and every other process finds it;
// the system's are "*" and 41120, and tests give each broker their own.
//
// Values are taken over attribute by attribute: an XmlException leaves what
// was read before it in place. An unsigned attribute with a leading '-' is
// refused like any text that does not convert, never wrapped around.
//
// Filled on the set-up thread before the server starts, then only read.
class RscSettings : public Kiv::System::Commons::Xml::IXmlSerializable,
                    public Kiv::System::Commons::Configuration::ConfigReader<RscSettings>
{
public:
    static constexpr const char* DefaultBrokerIpcAddress = "*";
    static constexpr std::int32_t DefaultBrokerTcpPort = 41120;

    // The defaults of the document; the process speaks the transport's IPC
    // extensions from here on.
    RscSettings();
    ~RscSettings() override;

    RscSettings(const RscSettings&) = default;
    RscSettings& operator=(const RscSettings&) = default;

    // No connection of the process times out: session, send, receive and
    // connect time-outs become -1, whatever the document said.
    void EnableDebugMode();

    void ReadXml(Kiv::System::Commons::Xml::XmlReader& reader,
        Kiv::System::Commons::Xml::XmlSerializationContext& context) override;
    // The document is only read: nothing is written.
    void WriteXml(Kiv::System::Commons::Xml::XmlWriter& writer,
        Kiv::System::Commons::Xml::XmlSerializationContext& context) override;

    // The address is empty: the server listens under the process name.
    const CommonRemoting::IpcSettings& GetIpcSettings() const noexcept { return this->ipcSettings; }
    const CommonRemoting::ServerSettings& GetServerSettings() const noexcept { return this->serverSettings; }
    CommonRemoting::ServerSettings& GetServerSettings() noexcept { return this->serverSettings; }
    const CommonRemoting::RemotingSettings& GetRemotingSettings() const noexcept { return this->remotingSettings; }
    const std::string& GetBrokerIpcAddress() const noexcept { return this->brokerIpcAddress; }
    std::int32_t GetBrokerTcpPort() const noexcept { return this->brokerTcpPort; }

private:
    void ReadClientSettings(Kiv::System::Commons::Xml::XmlReader& reader,
        Kiv::System::Commons::Xml::XmlSerializationContext& context);
    void ReadIpcServerSettings(Kiv::System::Commons::Xml::XmlReader& reader,
        Kiv::System::Commons::Xml::XmlSerializationContext& context);
    void ReadStreamSettings(Kiv::System::Commons::Xml::XmlReader& reader,
        Kiv::System::Commons::Xml::XmlSerializationContext& context);
    void ReadSecuritySettings(Kiv::System::Commons::Xml::XmlReader& reader,
        Kiv::System::Commons::Xml::XmlSerializationContext& context);
    void ReadIpcBrokerSettings(Kiv::System::Commons::Xml::XmlReader& reader,
        Kiv::System::Commons::Xml::XmlSerializationContext& context);

    CommonRemoting::IpcSettings ipcSettings{"", 5, 0};
    // The further field (the gateway's authorizator) is not set by the document.
    CommonRemoting::ServerSettings serverSettings;
    CommonRemoting::RemotingSettings remotingSettings;
    std::string brokerIpcAddress = DefaultBrokerIpcAddress;
    std::int32_t brokerTcpPort = DefaultBrokerTcpPort;
};

} // namespace Kiv::System::Rsc::Internal::Config
