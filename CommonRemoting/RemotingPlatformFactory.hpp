#pragma once

#include "CommonRemoting/RemotingMutexBase.hpp"
#include "CommonRemoting/RemotingSocketBase.hpp"
#include "CommonRemoting/RemotingThreadBase.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace CommonRemoting
{

struct IpcSettings;
struct TcpSettings;

// The one place where the library meets the platform: it creates sockets,
// threads and mutexes and sets up and disposes the library's logger. Every
// object it returns shares one allocation with its control block and goes
// when the last shared pointer does.
//
// Setup and Dispose belong to the single-threaded set-up and tear-down of the
// hosts, while no remoting thread runs; the create operations are thread-safe.
class RemotingPlatformFactory
{
public:
    // Creates the logger "CommonRemoting" unless it exists. Raises the
    // framework's singleton error when the process has no log manager.
    static void Setup();
    // Destroys the logger when it exists; the library logs nothing afterwards.
    static void Dispose();
    static bool IsSetUp() noexcept;

    // A TCP socket, or a TLS socket when the settings ask for encryption. A
    // TLS socket that cannot be set up (its identity store missing) is logged
    // and answered with an empty pointer, which callers treat as a socket that
    // could not be made.
    static std::shared_ptr<RemotingSocketBase> CreateSocket(bool blocking, const TcpSettings& settings);
    static std::shared_ptr<RemotingSocketBase> CreateSocket(bool blocking, const IpcSettings& settings);
    // A remoting thread that runs function(argument) per start; the
    // operating-system thread is not started yet. Throws the framework's
    // exception when no thread can be made.
    static std::shared_ptr<RemotingThreadBase> CreateThread(const std::string& name,
        RemotingThreadBase::ThreadFunction function, void* argument, std::uint32_t stackSize);
    // A recursive mutex.
    static std::shared_ptr<RemotingMutexBase> CreateMutex();
};

} // namespace CommonRemoting
