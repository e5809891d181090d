#include "Kiv/System/Ve/Internal/NetworkInterfaceInfoBase.hpp"

namespace Kiv::System::Ve::Internal
{

const Kiv::BasicString<char>& NetworkInterfaceInfoBase::GetInterfaceName() const
{
    return this->interfaceName;
}

const Kiv::BasicString<char>& NetworkInterfaceInfoBase::GetIpAddress() const
{
    return this->ipAddress;
}

const Kiv::BasicString<char>& NetworkInterfaceInfoBase::GetSubnetMask() const
{
    return this->subnetMask;
}

const Kiv::BasicString<char>& NetworkInterfaceInfoBase::GetMacAddress() const
{
    return this->macAddress;
}

} // namespace Kiv::System::Ve::Internal
