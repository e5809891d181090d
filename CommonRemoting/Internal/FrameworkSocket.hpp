#pragma once

#include "CommonRemoting/RemotingSocketBase.hpp"
#include "Kiv/System/Commons/Net/PollMode.hpp"
#include "Kiv/System/Commons/Net/SelectMode.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>

namespace CommonRemoting::Internal
{

// A wait of the remoting sockets in milliseconds (negative: no limit) as the
// time-out of the framework's Select: -1 waits without limit, and the longest
// limited wait (about 71 minutes) ends early as a time-out, after which the
// caller waits again with what is left.
inline std::chrono::microseconds SelectTimeout(std::int32_t milliseconds)
{
    constexpr std::int64_t longest = 0xFFFFFFFELL;
    if (milliseconds < 0)
    {
        return std::chrono::microseconds(-1);
    }
    return std::chrono::microseconds(std::min<std::int64_t>(std::int64_t{milliseconds} * 1000, longest));
}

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

    // Waits with Select rather than Poll: both wait alike, but Poll then probes
    // the socket for a closed peer, one more system call per message that the
    // transfer which follows makes unnecessary.
    bool WaitUntilReady(bool forSend, std::int32_t timeout) override
    {
        if (!this->socket || IsDown())
        {
            return true;
        }
        using Kiv::System::Commons::Net::SelectMode;
        TError native = TError::Any;
        const bool ready =
            this->socket->Select(forSend ? SelectMode::Write : SelectMode::Read, SelectTimeout(timeout), native);
        return ready || native != TError::None;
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
