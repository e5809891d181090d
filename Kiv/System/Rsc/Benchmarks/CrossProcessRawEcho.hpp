#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <thread>

namespace Kiv::System::Rsc::Benchmarks
{

// The raw reference of the remote-call benchmarks: a server on an abstract
// local socket, served by threads of this process as the remoting server's
// connections are, that answers every request (a 32-bit length and that many
// bytes) with ReplySize bytes. A round trip over it is what the bare sockets
// cost a call of the same shape.
//
// Connections of the echo socket get a serving thread each. Connections of
// the second, one-shot socket are served one after the other by its
// accepting thread itself, so that a new connection costs the bare connect,
// accept and wake-up, without a thread being started for it.
class CrossProcessRawEcho
{
public:
    static constexpr std::uint32_t ReplySize = 32;

    // Listens and starts the accepting thread.
    CrossProcessRawEcho();
    // Ends every connection and joins the threads.
    ~CrossProcessRawEcho();
    CrossProcessRawEcho(const CrossProcessRawEcho&) = delete;
    CrossProcessRawEcho& operator=(const CrossProcessRawEcho&) = delete;

    // A new connected client socket; the caller closes it.
    int Connect() const;
    // A new client socket of the one-shot listener; the caller closes it
    // before it connects again.
    int ConnectOneShot() const;
    // Sends the request and reads the whole reply; aborts the run when the
    // connection fails (a benchmark cannot go on without it).
    static void RoundTrip(int socket, const std::uint8_t* data, std::uint32_t length);

private:
    struct Connection
    {
        int socket = -1;
        std::thread server;
        std::atomic<bool> ended{false};
    };

    void Accept();
    void AcceptOneShot();
    // Answers requests until the peer has gone.
    static void Serve(int socket);
    // Joins and closes the connections whose peer has gone; mutex held.
    void ReapEnded();

    std::string name;
    int listening = -1;
    int listeningOneShot = -1;
    std::mutex mutex;
    // Guarded by mutex; a list, so that a serving thread's entry stays put.
    std::list<Connection> connections;
    std::thread acceptor;
    std::thread oneShotServer;
};

} // namespace Kiv::System::Rsc::Benchmarks
