#pragma once

#include "CommonRemoting/RemotingSocketBase.hpp"
#include "Kiv/System/Commons/Net/PollMode.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>

namespace CommonRemoting::Internal
{

// What the IPC and TCP transports do alike over a socket of the core library:
// TSocket is Ipc::IpcSocket or Net::Socket, TError its result code. Both give
// the same Poll, Shutdown and Close; the transports differ in set-up, in
// sending and receiving and in how they map results.
template <class TSocket, class TError>
class FrameworkSocket : public RemotingSocketBase
{
public:
    bool Shutdown() override
    {
        if (this->down.exchange(true))
        {
            return this->lastError == NoError;
        }
        return Record(this->socket ? this->socket->Shutdown() : -1);
    }

    bool ShutdownListening() override
    {
        return Shutdown();
    }

    bool IsDataAvailable(std::int32_t timeout, int& error) override
    {
        if (IsDown())
        {
            error = SocketShutDown;
            return false;
        }
        if (!this->socket)
        {
            Record(-1, error);
            return false;
        }
        TError native = TError::Any;
        const int ready =
            this->socket->Poll(Kiv::System::Commons::Net::PollMode::Read, std::chrono::milliseconds(timeout), native);
        return Record(Native(native), error) && ready > 0;
    }

    bool WaitUntilReady(bool forSend, std::int32_t timeout) override
    {
        if (!this->socket || IsDown())
        {
            return true;
        }
        using Kiv::System::Commons::Net::PollMode;
        TError native = TError::Any;
        const int ready =
            this->socket->Poll(forSend ? PollMode::Write : PollMode::Read, std::chrono::milliseconds(timeout), native);
        return ready != 0 || native != TError::TimedOut;
    }

    // Not called by this base's destructor: the result is mapped by the
    // derived transport, which is gone by then.
    void Close()
    {
        // Claimed first, so that two closing threads close the framework socket once.
        if (!this->socket || this->closed.exchange(true))
        {
            return;
        }
        if (!IsDown())
        {
            Shutdown();
        }
        this->lastError = MapErrorCode(this->socket->Close());
    }

protected:
    explicit FrameworkSocket(std::shared_ptr<TSocket> socket) : socket(std::move(socket)) {}

    // Closes without raising; for the transports' destructors.
    void CloseQuietly() noexcept
    {
        try
        {
            Close();
        }
        catch (...)
        {
            // A destructor cannot report; the descriptor is released with the socket.
        }
        this->socket.reset();
    }

    static std::int32_t Native(TError error)
    {
        return static_cast<std::int32_t>(error);
    }

    std::shared_ptr<TSocket> socket;
};

} // namespace CommonRemoting::Internal
