#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/Internal/NetworkInterfaceInfoBase.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

// Reads, once, the IPv4 address, net mask and hardware address of one network
// interface with the socket layer's interface requests. A snapshot: later
// changes of the interface are not seen.
//
// Nothing here raises for a missing or unreadable interface; the reason comes
// back as text.
class NetworkInterfaceInfo : public NetworkInterfaceInfoBase
{
public:
    // Longest interface name the kernel knows; longer names are looked up by
    // their first MaxInterfaceNameLength characters.
    static constexpr unsigned MaxInterfaceNameLength = 15;

    // Registers with the service factory; the texts are empty.
    NetworkInterfaceInfo();
    ~NetworkInterfaceInfo() override = default;

    NetworkInterfaceInfo(const NetworkInterfaceInfo&) = delete;
    NetworkInterfaceInfo& operator=(const NetworkInterfaceInfo&) = delete;

    // A filled object that the caller owns, or null with the reason in error.
    static NetworkInterfaceInfo* Create(const Kiv::BasicString<char>& name, Kiv::BasicString<char>& error);
    static NetworkInterfaceInfo* Create(const Kiv::BasicString<char>& name);
    // Stores the name in info and reads the interface into it.
    static bool TryCreate(const Kiv::BasicString<char>& name, Kiv::BasicString<char>& error,
                          NetworkInterfaceInfo& info);
    static bool TryCreate(const Kiv::BasicString<char>& name, NetworkInterfaceInfo& info);

    // On failure the texts keep their contents and error receives the reason;
    // on success error is left as it was.
    bool Read(Kiv::BasicString<char>& error);
};

} // namespace Kiv::System::Ve::Internal::Linux
