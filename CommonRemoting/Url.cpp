#include "CommonRemoting/Url.hpp"

#include "CommonRemoting/CommonRemotingException.hpp"
#include "Kiv/System/Commons/Net/Url.hpp"

#include <array>
#include <string_view>

namespace CommonRemoting
{

namespace
{
bool IsOneOf(const std::string& scheme, const std::array<std::string_view, 3>& spellings)
{
    for (auto spelling : spellings)
    {
        if (scheme == spelling)
        {
            return true;
        }
    }
    return false;
}

constexpr std::array<std::string_view, 3> ipcSpellings{"ipc", "Ipc", "IPC"};
constexpr std::array<std::string_view, 3> tcpSpellings{"tcp", "Tcp", "TCP"};
constexpr std::array<std::string_view, 3> tlsSpellings{"tls", "Tls", "TLS"};
} // namespace

Url::Url(const std::string& host) : scheme("ipc"), host(host), port(-1)
{
    EnsureSchemeIsValid();
}

Url::Url(const std::string& host, std::int32_t port, bool tls) : scheme(tls ? "tls" : "tcp"), host(host), port(port)
{
    EnsurePortIsValid();
}

Url::Url(const std::string& host, std::int32_t port, const char* scheme)
    : scheme(scheme != nullptr ? scheme : ""), host(host), port(port)
{
    EnsureSchemeIsValid();
    EnsurePortIsValid();
}

Url Url::Parse(const char* text)
{
    auto parsed = Kiv::System::Commons::Net::Url::Parse(Kiv::String(text != nullptr ? text : ""));
    return Url(parsed.host.GetStdString(), parsed.port, parsed.scheme.c_str());
}

void Url::EnsureSchemeIsValid() const
{
    if (!IsOneOf(this->scheme, ipcSpellings) && !IsOneOf(this->scheme, tcpSpellings) &&
        !IsOneOf(this->scheme, tlsSpellings))
    {
        throw CommonRemotingException("Invalid scheme in url: " + this->scheme);
    }
}

void Url::EnsurePortIsValid() const
{
    if ((IsOneOf(this->scheme, tcpSpellings) || IsOneOf(this->scheme, tlsSpellings)) && this->port <= 0)
    {
        throw CommonRemotingException("Invalid port in url: " + std::to_string(this->port));
    }
}

std::string Url::ToString() const
{
    std::string text;
    if (this->scheme.empty())
    {
        text = this->host;
    }
    else if (IsOneOf(this->scheme, ipcSpellings))
    {
        text = "ipc://" + this->host;
    }
    else if (IsOneOf(this->scheme, tcpSpellings))
    {
        text = "tcp://" + this->host;
    }
    else if (IsOneOf(this->scheme, tlsSpellings))
    {
        text = "tls://" + this->host;
    }
    else
    {
        text = this->scheme + "://" + this->host;
    }
    if (this->port != -1)
    {
        text += ":" + std::to_string(this->port);
    }
    return text;
}

} // namespace CommonRemoting
