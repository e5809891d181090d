#include "CommonRemoting/Tests/RemotingTestServer/RemotingTestServerOptions.hpp"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace CommonRemoting::Tests
{

namespace
{
constexpr std::string_view Loopback = "127.0.0.1";

bool IsNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
        c == '-';
}

// Decimal digits only (no sign, no spaces), 1..65535.
bool ParsePort(std::string_view text, std::int32_t& port)
{
    if (text.empty() || text.size() > 5)
    {
        return false;
    }
    std::int32_t value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
        {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535)
    {
        return false;
    }
    port = value;
    return true;
}

bool ParseListen(const std::string& text, RemotingTestServerOptions::Listen& listen, std::string& error)
{
    const std::string_view view(text);
    const std::size_t separator = view.find("://");
    if (separator == std::string_view::npos)
    {
        error = "'" + text + "' is not a URL (ipc://NAME, tcp://127.0.0.1:PORT or tls://127.0.0.1:PORT)";
        return false;
    }
    const std::string_view scheme = view.substr(0, separator);
    const std::string_view rest = view.substr(separator + 3);
    listen.text = text;
    if (scheme == "ipc")
    {
        if (rest.empty() || rest.size() > RemotingTestServerOptions::MaxIpcNameLength)
        {
            error = "the ipc name of '" + text + "' must have 1 to " +
                std::to_string(RemotingTestServerOptions::MaxIpcNameLength) + " characters";
            return false;
        }
        for (char c : rest)
        {
            if (!IsNameCharacter(c))
            {
                error = "the ipc name of '" + text + "' may hold only letters, digits, '.', '_' and '-'";
                return false;
            }
        }
        listen.scheme = "ipc";
        listen.host = std::string(rest);
        listen.port = 0;
        return true;
    }
    if (scheme != "tcp" && scheme != "tls")
    {
        error = "the scheme of '" + text + "' is not ipc, tcp or tls";
        return false;
    }
    const std::size_t colon = rest.rfind(':');
    if (colon == std::string_view::npos || rest.substr(0, colon) != Loopback)
    {
        error = "'" + text + "' must name the host 127.0.0.1 and a port";
        return false;
    }
    if (!ParsePort(rest.substr(colon + 1), listen.port))
    {
        error = "the port of '" + text + "' is not a number from 1 to 65535";
        return false;
    }
    listen.scheme = std::string(scheme);
    listen.host = std::string(Loopback);
    return true;
}

// Two listeners on one socket name, or on one port, could never both start.
bool Collides(const RemotingTestServerOptions::Listen& a, const RemotingTestServerOptions::Listen& b)
{
    if ((a.scheme == "ipc") != (b.scheme == "ipc"))
    {
        return false;
    }
    return a.scheme == "ipc" ? a.host == b.host : a.port == b.port;
}

bool IsDirectory(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}
} // namespace

bool RemotingTestServerOptions::Parse(
    int argc, const char* const* argv, RemotingTestServerOptions& options, std::string& error)
{
    options = RemotingTestServerOptions();
    std::string remoteTimeouts;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i] != nullptr ? argv[i] : "";
        std::string* single = nullptr;
        if (option == "--identity-store")
        {
            single = &options.identityStore;
        }
        else if (option == "--trust-store")
        {
            single = &options.trustStore;
        }
        else if (option == "--log-file")
        {
            single = &options.logFile;
        }
        else if (option == "--application")
        {
            single = &options.application;
        }
        else if (option == "--broker")
        {
            single = &options.broker;
        }
        else if (option == "--remote-timeouts")
        {
            single = &remoteTimeouts;
        }
        else if (option != "--listen")
        {
            error = "unknown argument '" + option + "'";
            return false;
        }
        if (i + 1 >= argc || argv[i + 1] == nullptr || argv[i + 1][0] == '\0')
        {
            error = "option " + option + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        if (single == nullptr)
        {
            Listen listen;
            if (!ParseListen(value, listen, error))
            {
                return false;
            }
            for (const Listen& earlier : options.listens)
            {
                if (Collides(earlier, listen))
                {
                    error = "'" + value + "' takes the address of '" + earlier.text + "' again";
                    return false;
                }
            }
            options.listens.push_back(listen);
            continue;
        }
        if (!single->empty())
        {
            error = "option " + option + " is given twice";
            return false;
        }
        *single = value;
    }
    if (!remoteTimeouts.empty())
    {
        const std::size_t comma = remoteTimeouts.find(',');
        // ParsePort takes 1 to 65535: a time-out of up to a minute.
        if (comma == std::string::npos || !ParsePort(std::string_view(remoteTimeouts).substr(0, comma), options.idleTimeout) ||
            !ParsePort(std::string_view(remoteTimeouts).substr(comma + 1), options.requestTimeout))
        {
            error = "--remote-timeouts needs two numbers of milliseconds from 1 to 65535, as IDLE,REQUEST";
            return false;
        }
    }
    if (options.application.empty() != options.broker.empty())
    {
        error = "--application and --broker go together";
        return false;
    }
    if (options.application.size() > MaxIpcNameLength || options.broker.size() > MaxIpcNameLength)
    {
        error = "an application or broker name is too long";
        return false;
    }
    if (options.listens.empty() && options.application.empty())
    {
        error = "no --listen URL given";
        return false;
    }
    for (const std::string* store : {&options.identityStore, &options.trustStore})
    {
        if (!store->empty() && !IsDirectory(*store))
        {
            error = "the store directory '" + *store + "' does not exist";
            return false;
        }
    }
    for (const Listen& listen : options.listens)
    {
        if (listen.scheme == "tls" && options.identityStore.empty())
        {
            error = "'" + listen.text + "' needs --identity-store";
            return false;
        }
    }
    return true;
}

const char* RemotingTestServerOptions::Usage()
{
    return "usage: RemotingTestServer --listen URL [--listen URL ...] [--identity-store DIR --trust-store DIR]\n"
           "                          [--log-file FILE] [--application NAME --broker NAME]\n"
           "                          [--remote-timeouts IDLE,REQUEST]\n"
           "  URL: ipc://NAME, tcp://127.0.0.1:PORT or tls://127.0.0.1:PORT (tls needs --identity-store)\n"
           "  Prints \"ready\" once every listener is up; ends with 0 on SIGTERM or SIGINT,\n"
           "  with 2 for bad arguments and with 1 when the server cannot start.\n";
}

} // namespace CommonRemoting::Tests
