#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>
#include <string_view>

namespace Kiv::System::Commons::Net
{

// The address of a communication end point, "scheme://host:port/path": the
// scheme names the transport ("ipc" for a local socket whose name is the host
// part, "tcp", "tls"). The class only splits and joins the text; it checks no
// scheme and no port range. A plain value: the four components are its data.
class Url
{
public:
    // No host, scheme "ipc", no port, no path; prints "ipc://".
    static const Url Empty;

    // Host name, IP address or the name of a local socket.
    String host;
    // The text before "://".
    String scheme = "ipc";
    // -1: no port.
    std::int32_t port = -1;
    // The text after the "/" that ends host and port, without it; empty: none.
    String path;

public:
    // The values of Empty.
    Url() = default;
    // A null scheme raises ArgumentNullException.
    Url(const String& host, std::int32_t port, const char* scheme);
    // Scheme "tls" or "tcp".
    Url(const String& host, std::int32_t port, bool tls);
    // The values of Empty, then whatever TryParseInput takes from the text; a
    // text that does not parse keeps what was taken before the failure.
    explicit Url(const String& text);

    // TryParseInput into result.
    static bool TryParse(const String& text, Url& result);
    // The values of Empty, then TryParse; failure raises ArgumentException
    // "Invalid parameter value: 'input' = '<text>'".
    static Url Parse(const String& text);

    // The parser: writes only the components the text has, and returns false
    // when the text after the host's ":" does not read as a port (no digits,
    // beyond 32 bits, or negative). Scheme and host are taken by then.
    static bool TryParseInput(const String& text, Url& result);

    // "ipc", "tcp" and "tls" in any of their three spellings are written in
    // lower case; a port of -1 and an empty path are left out.
    String ToString() const;

private:
    // Reads the port as a decimal stream read of an int would, refusing a
    // minus sign; false on failure, with port set as such a read leaves it.
    static bool TryReadPort(std::string_view text, std::int32_t& port);
};

} // namespace Kiv::System::Commons::Net
