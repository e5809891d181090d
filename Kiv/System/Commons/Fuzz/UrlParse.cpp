// Fuzz target of the URL parser: it never fails other than by returning
// false (Parse: ArgumentException), it agrees with a plain reading of the
// format built from the standard string search and stream input, and
// printing never fails.
#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/Net/Url.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace
{

using Kiv::String;
using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::Net::Url;

void Require(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

struct Reference
{
    std::string scheme = "old";
    std::string host = "keep";
    int port = 5;
    std::string path = "p";
};

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The format read the straightforward way; a port text that starts (after
// white space) with a minus sign and a digit is refused and leaves the port.
bool ReferenceParse(const std::string& text, Reference& url)
{
    std::string rest = text;
    const std::size_t separator = text.find("://");
    if (separator != std::string::npos)
    {
        url.scheme = text.substr(0, separator);
        rest = text.substr(separator + 3);
    }
    const std::size_t colon = rest.find(':');
    if (colon == std::string::npos)
    {
        const std::size_t slash = rest.find('/');
        url.host = rest.substr(0, slash);
        if (slash != std::string::npos)
        {
            url.path = rest.substr(slash + 1);
        }
        return true;
    }
    url.host = rest.substr(0, colon);
    const std::size_t slash = rest.find('/', colon + 1);
    const std::string portText =
        rest.substr(colon + 1, slash == std::string::npos ? std::string::npos : slash - colon - 1);
    std::size_t first = 0;
    while (first < portText.size() && IsSpace(portText[first]))
    {
        ++first;
    }
    if (first + 1 < portText.size() && portText[first] == '-' && portText[first + 1] >= '0' &&
        portText[first + 1] <= '9')
    {
        return false;
    }
    std::istringstream in(portText);
    in >> url.port;
    if (in.fail())
    {
        return false;
    }
    if (slash != std::string::npos)
    {
        url.path = rest.substr(slash + 1);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const String text(bytes);

    Url url(String("keep"), 5, "old");
    url.path = "p";
    const bool parsed = Url::TryParse(text, url);

    Reference expected;
    Require(parsed == ReferenceParse(bytes, expected));
    Require(url.scheme.GetStdString() == expected.scheme);
    Require(url.host.GetStdString() == expected.host);
    Require(url.port == expected.port);
    Require(url.path.GetStdString() == expected.path);
    Require(url.port >= 0 || url.port == 5);

    const String printed = url.ToString();
    Require(printed.size() <= size + 32);
    try
    {
        const Url again = Url::Parse(text);
        Require(parsed);
        (void)again.ToString();
    }
    catch (const ArgumentException&)
    {
        Require(!parsed);
    }
    (void)Url(text).ToString();
    return 0;
}
