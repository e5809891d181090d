// Fuzz target of the IP and MAC address texts: the scanners never fail other
// than by returning false, agree with the patterns that define the formats,
// and what they accept prints back to a text that parses to the same address.
#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/Net/IpAddress.hpp"
#include "Kiv/System/Commons/Net/MacAddress.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

namespace
{

using Kiv::String;
using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::Net::IpAddress;
using Kiv::System::Commons::Net::MacAddress;

void Require(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

// The defining patterns, as the reference for short texts only: a
// backtracking matcher is no parser for outside text, but fine for checking.
constexpr std::size_t referenceLimit = 48;

bool MatchesIpPattern(const std::string& text)
{
    static const std::regex pattern(R"((2[0-4]\d|25[0-5]|[01]?\d\d?)\.(2[0-4]\d|25[0-5]|[01]?\d\d?)\.)"
                                    R"((2[0-4]\d|25[0-5]|[01]?\d\d?)\.(2[0-4]\d|25[0-5]|[01]?\d\d?))");
    return std::regex_match(IpAddress::IsLocalhostString(String(text)) ? std::string("127.0.0.1") : text, pattern);
}

bool MatchesMacPattern(const std::string& text)
{
    static const std::regex pattern("^([0-9A-Fa-f]{2})[:-]([0-9A-Fa-f]{2})[:-]([0-9A-Fa-f]{2})[:-]([0-9A-Fa-f]{2})[:-]"
                                    "([0-9A-Fa-f]{2})[:-]([0-9A-Fa-f]{2})$");
    return std::regex_match(text.substr(0, text.find('\0')), pattern);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const String text(bytes);

    IpAddress ip(0x01020304u);
    const IpAddress before = ip;
    const bool ipAccepted = IpAddress::TryParse(text, ip);
    if (ipAccepted)
    {
        IpAddress again;
        Require(IpAddress::TryParse(ip.ToString(), again) && again.GetAddress() == ip.GetAddress());
        Require(IpAddress::Parse(text).GetAddress() == ip.GetAddress());
    }
    else
    {
        Require(ip.GetAddress() == before.GetAddress());
        try
        {
            (void)IpAddress::Parse(text);
            Require(false);
        }
        catch (const ArgumentException&)
        {
        }
    }

    MacAddress mac(MacAddress::Data{1, 2, 3, 4, 5, 6});
    const MacAddress macBefore = mac;
    const bool macAccepted = MacAddress::TryParse(text, mac);
    if (macAccepted)
    {
        Require(MacAddress::Parse(mac.ToString()) == mac);
    }
    else
    {
        Require(mac == macBefore);
        try
        {
            (void)MacAddress::Parse(text);
            Require(false);
        }
        catch (const ArgumentException&)
        {
        }
    }

    if (size <= referenceLimit)
    {
        Require(ipAccepted == MatchesIpPattern(bytes));
        Require(macAccepted == MatchesMacPattern(bytes));
    }
    return 0;
}
