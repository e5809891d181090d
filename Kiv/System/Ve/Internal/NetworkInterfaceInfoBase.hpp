#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/INetworkInterfaceInfo.hpp"
#include "Kiv/System/Ve/Internal/ServiceObjectBase.hpp"
#include "Kiv/System/Ve/ServiceType.hpp"

namespace Kiv::System::Ve::Internal
{

// Holds the texts of one network interface; the platform class fills them.
// All four are empty until read.
class NetworkInterfaceInfoBase : public INetworkInterfaceInfo, public ServiceObjectBase
{
public:
    NetworkInterfaceInfoBase(const Kiv::BasicString<char>& name, ServiceType serviceType, bool isRegistered)
        : ServiceObjectBase(name, serviceType, isRegistered)
    {
    }
    ~NetworkInterfaceInfoBase() override = default;

    const Kiv::BasicString<char>& GetInterfaceName() const override;
    // Dotted decimal.
    const Kiv::BasicString<char>& GetIpAddress() const override;
    // Dotted decimal.
    const Kiv::BasicString<char>& GetSubnetMask() const override;
    // Six bytes, two upper-case hexadecimal digits each, separated by ":".
    const Kiv::BasicString<char>& GetMacAddress() const override;

protected:
    Kiv::BasicString<char> interfaceName;
    Kiv::BasicString<char> ipAddress;
    Kiv::BasicString<char> subnetMask;
    Kiv::BasicString<char> macAddress;
};

} // namespace Kiv::System::Ve::Internal
