#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Net/IpAddress.hpp"
#include "Kiv/System/Ve/INetworkInterfaceInfo.hpp"

#include <memory>

namespace Kiv::System::Commons::Net
{

// One network interface of the controller by its name: its IPv4 address,
// subnet mask and hardware address, read once when the object is filled (a
// snapshot; later changes of the interface are not seen).
//
// The object owns the operating-system layer's interface service. Binding its
// class logger needs the process's log manager.
class NetworkInterfaceInfo : private Diagnostics::Logging::Loggable<NetworkInterfaceInfo>
{
public:
    // Describes no interface: the getters raise InvalidOperationException
    // until Create or a successful TryCreate has filled it.
    NetworkInterfaceInfo();
    ~NetworkInterfaceInfo();

    NetworkInterfaceInfo(NetworkInterfaceInfo&& other) noexcept;
    NetworkInterfaceInfo& operator=(NetworkInterfaceInfo&& other) noexcept;
    NetworkInterfaceInfo(const NetworkInterfaceInfo&) = delete;
    NetworkInterfaceInfo& operator=(const NetworkInterfaceInfo&) = delete;

    // The interface, or ArgumentException whose message is the layer's reason
    // ("Network interface '<name>' could not be found. " and the like).
    static NetworkInterfaceInfo Create(const String& interfaceName);
    // On success info describes the interface (what it described before is
    // released); on failure info is unchanged and error holds the reason.
    static bool TryCreate(const String& interfaceName, String& error, NetworkInterfaceInfo& info);
    static bool TryCreate(const String& interfaceName, NetworkInterfaceInfo& info);

    const String& GetInterfaceName() const;
    // IpAddress::Empty when the interface has none; ArgumentException for a
    // text that is not a dotted-decimal address.
    IpAddress GetIpAddress() const;
    IpAddress GetSubnetMask() const;
    // Six upper-case two-digit hexadecimal numbers joined by ":".
    const String& GetMacAddress() const;

private:
    explicit NetworkInterfaceInfo(std::unique_ptr<Kiv::System::Ve::INetworkInterfaceInfo> service);

    const Kiv::System::Ve::INetworkInterfaceInfo& GetService() const;
    static IpAddress ToAddress(const String& text);

    std::unique_ptr<Kiv::System::Ve::INetworkInterfaceInfo> service;
};

} // namespace Kiv::System::Commons::Net
