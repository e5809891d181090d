#include "Kiv/System/Commons/Net/Url.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"

#include <limits>
#include <string_view>

namespace Kiv::System::Commons::Net
{

const Url Url::Empty{};

namespace
{

constexpr std::string_view schemeSeparator = "://";

bool IsStreamWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The three spellings of the known schemes are printed in lower case.
std::string_view PrintedScheme(std::string_view scheme)
{
    struct Spelling
    {
        std::string_view written;
        std::string_view printed;
    };
    static constexpr Spelling spellings[] = {
        {"ipc", "ipc"}, {"Ipc", "ipc"}, {"IPC", "ipc"},
        {"tcp", "tcp"}, {"Tcp", "tcp"}, {"TCP", "tcp"},
        {"tls", "tls"}, {"Tls", "tls"}, {"TLS", "tls"},
    };
    for (const Spelling& spelling : spellings)
    {
        if (scheme == spelling.written)
        {
            return spelling.printed;
        }
    }
    return scheme;
}

} // namespace

Url::Url(const String& host, std::int32_t port, const char* scheme)
    : host(host)
    , port(port)
{
    if (scheme == nullptr)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "scheme");
    }
    this->scheme = scheme;
}

Url::Url(const String& host, std::int32_t port, bool tls)
    : host(host)
    , scheme(tls ? "tls" : "tcp")
    , port(port)
{
}

Url::Url(const String& text)
{
    (void)TryParseInput(text, *this);
}

bool Url::TryParse(const String& text, Url& result)
{
    return TryParseInput(text, result);
}

Url Url::Parse(const String& text)
{
    Url result;
    if (!TryParse(text, result))
    {
        throw ArgumentException(ArgumentException::defaultMessage, "input", text);
    }
    return result;
}

bool Url::TryReadPort(std::string_view text, std::int32_t& port)
{
    // As reading an int from a text stream does: white space skipped, an
    // optional sign, the longest run of digits; what follows is ignored. A
    // text of white space alone stores nothing, other texts without digits
    // store 0, a number beyond 32 bits stores the limit; all three fail.
    std::size_t at = 0;
    while (at < text.size() && IsStreamWhiteSpace(text[at]))
    {
        ++at;
    }
    if (at == text.size())
    {
        return false;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
    {
        negative = text[at] == '-';
        ++at;
    }
    if (at == text.size() || !IsDigit(text[at]))
    {
        port = 0;
        return false;
    }
    // A port is never negative: a stream read would take "-2" as the number
    // -2, which the socket layer turns into another port or refuses late.
    if (negative)
    {
        return false;
    }
    constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at)
    {
        value = value * 10 + (text[at] - '0');
        if (value > largest)
        {
            port = std::numeric_limits<std::int32_t>::max();
            return false;
        }
    }
    port = static_cast<std::int32_t>(value);
    return true;
}

bool Url::TryParseInput(const String& text, Url& result)
{
    std::string_view rest(text);
    const std::size_t separator = rest.find(schemeSeparator);
    if (separator != std::string_view::npos)
    {
        result.scheme = String(rest.substr(0, separator));
        rest.remove_prefix(separator + schemeSeparator.size());
    }

    const std::size_t colon = rest.find(':');
    if (colon != std::string_view::npos)
    {
        result.host = String(rest.substr(0, colon));
        const std::size_t slash = rest.find('/', colon + 1);
        const std::string_view portText =
            rest.substr(colon + 1, slash == std::string_view::npos ? std::string_view::npos : slash - colon - 1);
        if (!TryReadPort(portText, result.port))
        {
            return false;
        }
        if (slash != std::string_view::npos)
        {
            result.path = String(rest.substr(slash + 1));
        }
        return true;
    }

    const std::size_t slash = rest.find('/');
    if (slash != std::string_view::npos)
    {
        result.host = String(rest.substr(0, slash));
        result.path = String(rest.substr(slash + 1));
    }
    else
    {
        result.host = String(rest);
    }
    return true;
}

String Url::ToString() const
{
    std::string text;
    if (!this->scheme.empty())
    {
        text += PrintedScheme(std::string_view(this->scheme));
        text += schemeSeparator;
    }
    text += this->host.GetStdString();
    if (this->port != -1)
    {
        text += ':';
        text += std::to_string(this->port);
    }
    if (!this->path.empty())
    {
        text += '/';
        text += this->path.GetStdString();
    }
    return String(std::move(text));
}

} // namespace Kiv::System::Commons::Net
