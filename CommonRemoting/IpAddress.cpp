#include "CommonRemoting/IpAddress.hpp"

#include "CommonRemoting/CommonRemotingException.hpp"
#include "Kiv/System/Commons/Net/IpAddress.hpp"

namespace CommonRemoting
{

bool IpAddress::TryParse(const std::string& text, IpAddress& result)
{
    Kiv::System::Commons::Net::IpAddress parsed;
    if (!Kiv::System::Commons::Net::IpAddress::TryParse(Kiv::String(text), parsed))
    {
        return false;
    }
    result = IpAddress(parsed.GetAddress());
    return true;
}

IpAddress IpAddress::Parse(const std::string& text)
{
    IpAddress result;
    if (!TryParse(text, result))
    {
        throw CommonRemotingException("Invalid IpAddress occurs: " + text);
    }
    return result;
}

std::string IpAddress::ToString() const
{
    return Kiv::System::Commons::Net::IpAddress(this->address).ToString().GetStdString();
}

} // namespace CommonRemoting
