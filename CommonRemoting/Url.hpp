#pragma once

#include <cstdint>
#include <string>

namespace CommonRemoting
{

// A remoting address: scheme ipc (host = local socket name), tcp or tls (host =
// dotted IPv4 text, port > 0). Every constructor validates; a failed check throws
// CommonRemotingException and no object is made.
class Url
{
public:
    // Scheme "ipc", the text as host, no port.
    explicit Url(const std::string& host);
    // Scheme "tls" or "tcp".
    Url(const std::string& host, std::int32_t port, bool tls);
    Url(const std::string& host, std::int32_t port, const char* scheme);

    // The framework's URL grammar; a text it rejects throws its ArgumentException.
    static Url Parse(const char* text);

    const std::string& GetScheme() const noexcept { return this->scheme; }
    const std::string& GetHost() const noexcept { return this->host; }
    std::int32_t GetPort() const noexcept { return this->port; }

    void EnsureSchemeIsValid() const;
    void EnsurePortIsValid() const;
    std::string ToString() const;

private:
    std::string scheme;
    std::string host;
    std::int32_t port = -1;
};

} // namespace CommonRemoting
