#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CommonRemoting::Tests
{

// The command line of the test program RemotingTestServer:
//   --listen URL            ipc://NAME, tcp://127.0.0.1:PORT or tls://127.0.0.1:PORT; repeatable, at least one
//   --identity-store DIR    the identity store directory a tls listener presents (needed with tls://)
//   --trust-store DIR       the trust store directory the process trusts
//   --log-file FILE         the log at Info (warnings and errors go to standard error in any case)
//   --application NAME      serve as a child process of that name: its own ipc listener "ipc://NAME",
//                           the test provider registered at the broker named by --broker (both or neither;
//                           --listen is optional then)
//   --broker NAME           the ipc socket name of the main process's broker
//   --remote-timeouts IDLE,REQUEST
//                           tcp and tls listeners as the gateway's remote ones: any local peer is served,
//                           an idle connection ends after IDLE ms, a request must arrive within REQUEST ms
//
// The listeners bind the loopback address only: the test services are never
// offered to other hosts.
struct RemotingTestServerOptions
{
    struct Listen
    {
        // "ipc", "tcp" or "tls".
        std::string scheme;
        // The socket name of ipc, else "127.0.0.1".
        std::string host;
        // 1..65535 for tcp and tls, 0 for ipc.
        std::int32_t port = 0;
        // As given on the command line.
        std::string text;
    };

    std::vector<Listen> listens;
    std::string identityStore;
    std::string trustStore;
    std::string logFile;
    std::string application;
    std::string broker;
    // Milliseconds; 0 for both: local listeners (peers of this user only, no bounds).
    std::int32_t idleTimeout = 0;
    std::int32_t requestTimeout = 0;

    // Longest ipc socket name taken; the abstract socket address has room for 107 bytes.
    static constexpr std::size_t MaxIpcNameLength = 100;

    // Fills options from argv[1..argc-1]; false with a message (one line, no
    // line end) for the first argument it cannot take. The store directories
    // must exist.
    static bool Parse(int argc, const char* const* argv, RemotingTestServerOptions& options, std::string& error);
    // What a usage message shows, line ends included.
    static const char* Usage();
};

} // namespace CommonRemoting::Tests
