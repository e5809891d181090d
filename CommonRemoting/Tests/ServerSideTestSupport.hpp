#pragma once

#include "CommonRemoting/ChannelSinkBase.hpp"
#include "CommonRemoting/RemoteEndPointBase.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"
#include "CommonRemoting/RemotingServerSession.hpp"
#include "CommonRemoting/RemotingServiceBase.hpp"
#include "CommonRemoting/Tests/MemoryTransportStream.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace CommonRemoting::Tests
{

// A sink that writes its name into a shared trace for every call it gets and
// answers requests with its behaviour (by default it passes them on).
class TracingSink : public ChannelSinkBase
{
public:
    using Behaviour = std::function<bool(TracingSink&, RemotingServerSession&, RemotingServerContext&)>;

    TracingSink(Channel& channel, std::string name, std::vector<std::string>* trace = nullptr,
        Behaviour behaviour = {})
        : ChannelSinkBase(channel), name(std::move(name)), trace(trace), behaviour(std::move(behaviour))
    {
    }

    bool ProcessRequest(RemotingServerSession& session, RemotingServerContext& context) override
    {
        Note("request");
        if (this->behaviour)
        {
            return this->behaviour(*this, session, context);
        }
        return PassRequest(session, context);
    }

    void CloseSession(RemotingServerSession& session) override
    {
        Note("close");
        ++this->closeSessions;
        ChannelSinkBase::CloseSession(session);
    }

    bool PassOn(RemotingServerSession& session, RemotingServerContext& context)
    {
        return PassRequest(session, context);
    }

    const std::string name;
    std::atomic<int> closeSessions{0};

private:
    void Note(const char* what)
    {
        if (this->trace != nullptr)
        {
            this->trace->push_back(this->name + ":" + what);
        }
    }

    std::vector<std::string>* trace;
    Behaviour behaviour;
};

// An end point over a memory stream: requests come from its input bytes,
// answers go to its sends. Counts how it was closed.
class MemoryEndPoint : public RemoteEndPointBase
{
public:
    MemoryEndPoint(const ServerSettings& settings, std::vector<std::uint8_t> input = {},
        const ChannelInfo& channelInfo = ChannelInfo::Empty)
        : RemoteEndPointBase(Url("memory"), 0, settings, channelInfo), stream(std::move(input))
    {
    }
    bool Connect() override { return true; }
    void Close(bool force) override
    {
        (force ? this->forcedCloses : this->closes)++;
        this->stream.Close(force);
    }
    bool WaitForData() override
    {
        return !IsClosed() && (this->stream.Remaining() > 0 || this->stream.GetBufferedReceiveCount() > 0);
    }
    bool IsClosed() override { return this->stream.IsClosed(); }
    RemotingStreamBase* GetOutputStream() override { return &this->stream; }
    RemotingStreamBase* GetInputStream() override { return &this->stream; }

    MemoryTransportStream stream;
    int closes = 0;
    int forcedCloses = 0;
};

// A service that counts its instances, so that a test sees each deleted once.
class CountedService : public RemotingServiceBase
{
public:
    explicit CountedService(std::atomic<int>& alive) : alive(alive) { ++this->alive; }
    ~CountedService() override { --this->alive; }
    void Invoke(int, RemotingServerContext&) override {}

private:
    std::atomic<int>& alive;
};

// Polls the condition until it holds or the (generous) limit passes.
inline bool WaitUntil(const std::function<bool()>& condition,
    std::chrono::milliseconds limit = std::chrono::milliseconds(10000))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= end)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace CommonRemoting::Tests
