#pragma once

#include "Kiv/BasicString.hpp"

namespace Kiv::System::Ve
{

// A snapshot of one network interface's IPv4 address, net mask and hardware
// address, read once at creation.
class INetworkInterfaceInfo
{
public:
    virtual ~INetworkInterfaceInfo() = default;

    virtual const Kiv::BasicString<char>& GetInterfaceName() const = 0;
    virtual const Kiv::BasicString<char>& GetIpAddress() const = 0;
    virtual const Kiv::BasicString<char>& GetSubnetMask() const = 0;
    virtual const Kiv::BasicString<char>& GetMacAddress() const = 0;
};

} // namespace Kiv::System::Ve
