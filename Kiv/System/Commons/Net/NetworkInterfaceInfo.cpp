#include "Kiv/System/Commons/Net/NetworkInterfaceInfo.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

#include <utility>

namespace Kiv::System::Commons::Net
{

namespace
{

std::unique_ptr<Kiv::System::Ve::INetworkInterfaceInfo> Read(const String& interfaceName, String& error)
{
    return std::unique_ptr<Kiv::System::Ve::INetworkInterfaceInfo>(
        Kiv::System::Ve::Internal::ServiceFactory::GetInstance().CreateNetworkInterfaceInfo(interfaceName, error));
}

} // namespace

NetworkInterfaceInfo::NetworkInterfaceInfo() = default;

NetworkInterfaceInfo::NetworkInterfaceInfo(std::unique_ptr<Kiv::System::Ve::INetworkInterfaceInfo> service)
    : service(std::move(service))
{
}

NetworkInterfaceInfo::~NetworkInterfaceInfo() = default;

NetworkInterfaceInfo::NetworkInterfaceInfo(NetworkInterfaceInfo&& other) noexcept = default;

NetworkInterfaceInfo& NetworkInterfaceInfo::operator=(NetworkInterfaceInfo&& other) noexcept = default;

NetworkInterfaceInfo NetworkInterfaceInfo::Create(const String& interfaceName)
{
    String error;
    auto service = Read(interfaceName, error);
    if (!service)
    {
        // The reason names the interface, which is outside text: it is the
        // argument of the message, never its format.
        throw ArgumentException("{0}", error);
    }
    return NetworkInterfaceInfo(std::move(service));
}

bool NetworkInterfaceInfo::TryCreate(const String& interfaceName, String& error, NetworkInterfaceInfo& info)
{
    auto service = Read(interfaceName, error);
    if (!service)
    {
        return false;
    }
    info.service = std::move(service);
    return true;
}

bool NetworkInterfaceInfo::TryCreate(const String& interfaceName, NetworkInterfaceInfo& info)
{
    String ignored;
    return TryCreate(interfaceName, ignored, info);
}

const Kiv::System::Ve::INetworkInterfaceInfo& NetworkInterfaceInfo::GetService() const
{
    if (!this->service)
    {
        throw InvalidOperationException("NetworkInterfaceInfo describes no network interface.");
    }
    return *this->service;
}

IpAddress NetworkInterfaceInfo::ToAddress(const String& text)
{
    return text.empty() ? IpAddress::Empty : IpAddress::Parse(text);
}

const String& NetworkInterfaceInfo::GetInterfaceName() const
{
    return this->GetService().GetInterfaceName();
}

IpAddress NetworkInterfaceInfo::GetIpAddress() const
{
    return ToAddress(this->GetService().GetIpAddress());
}

IpAddress NetworkInterfaceInfo::GetSubnetMask() const
{
    return ToAddress(this->GetService().GetSubnetMask());
}

const String& NetworkInterfaceInfo::GetMacAddress() const
{
    return this->GetService().GetMacAddress();
}

} // namespace Kiv::System::Commons::Net
