#include "Kiv/System/Ve/Internal/Linux/NetworkInterfaceInfo.hpp"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace Kiv::System::Ve::Internal::Linux
{

namespace
{

// The request socket is only a handle for the ioctls; it is closed on every
// path out of Read.
class RequestSocket
{
public:
    RequestSocket()
        : descriptor(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
    }
    ~RequestSocket()
    {
        if (this->descriptor >= 0)
        {
            ::close(this->descriptor);
        }
    }
    RequestSocket(const RequestSocket&) = delete;
    RequestSocket& operator=(const RequestSocket&) = delete;

    bool IsOpen() const
    {
        return this->descriptor >= 0;
    }
    bool Request(unsigned long request, ifreq& interfaceRequest) const
    {
        return ::ioctl(this->descriptor, request, &interfaceRequest) == 0;
    }

private:
    int descriptor;
};

Kiv::String DottedDecimal(const sockaddr& address)
{
    sockaddr_in inet{};
    std::memcpy(&inet, &address, sizeof inet < sizeof address ? sizeof inet : sizeof address);
    char text[32] = {};
    if (inet_ntop(AF_INET, &inet.sin_addr, text, sizeof text) == nullptr)
    {
        return Kiv::String();
    }
    return Kiv::String(text);
}

} // namespace

NetworkInterfaceInfo::NetworkInterfaceInfo()
    : NetworkInterfaceInfoBase("NetworkInterfaceInfo", ServiceType::NetworkInterfaceInfo, true)
{
}

NetworkInterfaceInfo* NetworkInterfaceInfo::Create(const Kiv::BasicString<char>& name, Kiv::BasicString<char>& error)
{
    auto info = std::make_unique<NetworkInterfaceInfo>();
    if (!TryCreate(name, error, *info))
    {
        return nullptr;
    }
    return info.release();
}

NetworkInterfaceInfo* NetworkInterfaceInfo::Create(const Kiv::BasicString<char>& name)
{
    Kiv::String error;
    return Create(name, error);
}

bool NetworkInterfaceInfo::TryCreate(const Kiv::BasicString<char>& name, Kiv::BasicString<char>& error,
                                     NetworkInterfaceInfo& info)
{
    info.interfaceName = name;
    return info.Read(error);
}

bool NetworkInterfaceInfo::TryCreate(const Kiv::BasicString<char>& name, NetworkInterfaceInfo& info)
{
    Kiv::String error;
    return TryCreate(name, error, info);
}

bool NetworkInterfaceInfo::Read(Kiv::BasicString<char>& error)
{
    const RequestSocket requestSocket;
    if (!requestSocket.IsOpen())
    {
        error = "no socket";
        return false;
    }

    ifreq request{};
    // The name is cut at its first zero byte as well: the kernel reads it as
    // a C string.
    std::strncpy(request.ifr_name, this->interfaceName.c_str(), MaxInterfaceNameLength);
    request.ifr_name[MaxInterfaceNameLength] = '\0';

    if (!requestSocket.Request(SIOCGIFADDR, request))
    {
        error = Kiv::String::Format("Network interface '{}' could not be found. ", this->interfaceName);
        return false;
    }
    Kiv::String address = DottedDecimal(request.ifr_addr);

    if (!requestSocket.Request(SIOCGIFNETMASK, request))
    {
        error = "ioctl(SIOCGIFNETMASK)";
        return false;
    }
    Kiv::String mask = DottedDecimal(request.ifr_netmask);

    if (!requestSocket.Request(SIOCGIFHWADDR, request))
    {
        error = "ioctl(SIOCGIFHWADDR)";
        return false;
    }
    const auto* hardware = reinterpret_cast<const unsigned char*>(request.ifr_hwaddr.sa_data);
    char mac[18] = {};
    std::snprintf(mac, sizeof mac, "%02X:%02X:%02X:%02X:%02X:%02X", hardware[0], hardware[1], hardware[2],
                  hardware[3], hardware[4], hardware[5]);

    this->ipAddress = std::move(address);
    this->subnetMask = std::move(mask);
    this->macAddress = Kiv::String(mac);
    return true;
}

} // namespace Kiv::System::Ve::Internal::Linux
