#include "CommonRemoting/RemotingUtilities.hpp"

#include "Kiv/System/Commons/Net/IpAddress.hpp"

namespace CommonRemoting
{

std::string RemotingUtilities::IpAddressToString(std::uint32_t address)
{
    return Kiv::System::Commons::Net::IpAddress(address).ToString().GetStdString();
}

std::uint32_t RemotingUtilities::IpAddressFromString(const std::string& text)
{
    return Kiv::System::Commons::Net::IpAddress::Parse(Kiv::String(text)).GetAddress();
}

} // namespace CommonRemoting
