#pragma once

#include "CommonRemoting/Channel.hpp"
#include "CommonRemoting/RemoteEndPointBase.hpp"
#include "CommonRemoting/RemotingServerSession.hpp"
#include "CommonRemoting/RemotingServiceBroker.hpp"
#include "CommonRemoting/RemotingServiceBrokerSink.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/Tests/MemoryTransportStream.hpp"
#include "CommonRemoting/Tests/WireTestSupport.hpp"
#include "CommonRemoting/Url.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace CommonRemoting::Tests
{

// An end point over one memory stream: requests are read from its input,
// answers collected in its sends; the input's end is the peer closing.
class MemoryRequestEndPoint : public RemoteEndPointBase
{
public:
    MemoryRequestEndPoint(const ServerSettings& settings, Bytes input)
        : RemoteEndPointBase(Url("memory"), 0, settings), stream(std::move(input), settings.streamSettings)
    {
    }
    bool Connect() override { return true; }
    void Close(bool) override { closed = true; }
    bool WaitForData() override { return !closed && stream.Remaining() > 0; }
    bool IsClosed() override { return closed; }
    RemotingStreamBase* GetOutputStream() override { return &stream; }
    RemotingStreamBase* GetInputStream() override { return &stream; }

    MemoryTransportStream stream;
    bool closed = false;
};

// The chain of a plain server (remote end points sink, broker sink, service
// invocation sink) with its broker, and sessions over memory end points.
struct DispatchChain
{
    DispatchChain() : broker(std::make_unique<RemotingServiceBroker>()), channel(settings)
    {
        channel.Create(false);
        brokerSink = new RemotingServiceBrokerSink(channel, *broker);
        channel.InsertSinkAfter(brokerSink, channel.GetHead());
    }
    ~DispatchChain()
    {
        // Sessions go before the channel and the broker whose providers named their services.
        sessions.clear();
        channel.Close();
    }

    // A session whose requests are the given bytes.
    RemotingServerSession& Open(Bytes input, std::uint32_t connectionId = 0x1234)
    {
        auto endPoint = std::make_shared<MemoryRequestEndPoint>(settings, std::move(input));
        endPoints.push_back(endPoint);
        sessions.push_back(std::make_unique<RemotingServerSession>(connectionId, settings, endPoint, channel));
        return *sessions.back();
    }
    MemoryRequestEndPoint& EndPointOf(std::size_t index) { return *endPoints.at(index); }

    // Serves requests until the session closes (at the latest when its input
    // ends) or maxSteps have run.
    static int Serve(RemotingServerSession& session, int maxSteps = 1000)
    {
        int steps = 0;
        while (!session.IsClosed() && steps < maxSteps)
        {
            session.Process();
            ++steps;
        }
        return steps;
    }

    ServerSettings settings;
    std::unique_ptr<RemotingServiceBroker> broker;
    Channel channel;
    RemotingServiceBrokerSink* brokerSink = nullptr;
    std::vector<std::shared_ptr<MemoryRequestEndPoint>> endPoints;
    std::vector<std::unique_ptr<RemotingServerSession>> sessions;
};

// The 16 header bytes of a message, with its checksum computed here (the
// complemented ones'-complement sum of the eight words), independent of
// RemotingHeader.
struct HeaderWords
{
    std::uint16_t versionAndFlags = 4;
    std::uint16_t command = 0;
    std::uint16_t dataLength = 0;
    std::uint16_t serviceHandle = 0;
    std::uint16_t methodHandle = 0;
    std::uint16_t serviceProviderHandle = 0;
};

inline Bytes HeaderBytes(const HeaderWords& h)
{
    const std::uint16_t words[8] = {
        h.versionAndFlags, h.command, 0, h.dataLength, h.serviceHandle, h.methodHandle, h.serviceProviderHandle, 0};
    std::uint32_t sum = 0;
    for (std::uint16_t word : words)
    {
        sum += word;
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    const auto checksum = static_cast<std::uint16_t>(~sum);
    Bytes bytes;
    for (int i = 0; i < 7; ++i)
    {
        bytes.push_back(static_cast<std::uint8_t>(words[i]));
        bytes.push_back(static_cast<std::uint8_t>(words[i] >> 8));
    }
    bytes.push_back(static_cast<std::uint8_t>(checksum));
    bytes.push_back(static_cast<std::uint8_t>(checksum >> 8));
    return bytes;
}

// The text and its NUL.
inline Bytes NameBytes(const std::string& name)
{
    Bytes bytes(name.begin(), name.end());
    bytes.push_back(0);
    return bytes;
}

// A string body: 16-bit count (with the NUL), the text and its NUL.
inline Bytes BodyBytes(const std::string& text)
{
    const auto count = static_cast<std::uint16_t>(text.size() + 1);
    Bytes bytes{static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8)};
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

inline Bytes Le32(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

inline Bytes Le16(std::uint16_t value)
{
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

// Requests of the protocol, as a client writes them (version 4).
inline Bytes ConnectRequest(bool tagging, std::uint16_t version = 4)
{
    return HeaderBytes({static_cast<std::uint16_t>(version | (tagging ? 0x4000 : 0)), 7});
}

inline Bytes GetServiceRequest(const std::string& name, std::uint16_t flags = 4)
{
    return Concat({HeaderBytes({flags, 0, static_cast<std::uint16_t>(name.size() + 1)}), NameBytes(name)});
}

inline Bytes GetServiceProviderRequest(const std::string& name, std::uint16_t flags = 4)
{
    return Concat({HeaderBytes({flags, 13, static_cast<std::uint16_t>(name.size() + 1)}), NameBytes(name)});
}

inline Bytes GetServiceExtRequest(std::uint16_t provider, const std::string& name, std::uint16_t flags = 4)
{
    return Concat({HeaderBytes({flags, 11, static_cast<std::uint16_t>(name.size() + 3)}), Le16(provider),
        NameBytes(name)});
}

inline Bytes GetServiceHandlesRequest(const std::string& provider, const std::string& name, std::uint16_t flags = 4)
{
    return Concat({HeaderBytes({flags, 15, static_cast<std::uint16_t>(provider.size() + name.size() + 6)}),
        BodyBytes(provider), BodyBytes(name)});
}

inline Bytes InvokeRequest(std::uint16_t provider, std::uint16_t service, std::uint16_t method, const Bytes& arguments,
    bool tagging = true, std::uint16_t version = 4)
{
    Bytes request = Concat({HeaderBytes({static_cast<std::uint16_t>(version | (tagging ? 0x4000 : 0)), 2, 0, service,
        method, provider}), arguments});
    if (tagging)
    {
        request.push_back(0xFF);
    }
    return request;
}

inline Bytes DisconnectRequest()
{
    return HeaderBytes({4, 9});
}

} // namespace CommonRemoting::Tests

namespace CommonRemoting::Tests
{

// The response copy of a request header (version capped at 4, token flag
// cleared, handles kept) with the given command.
inline HeaderWords ResponseWords(const HeaderWords& request, std::uint16_t command)
{
    HeaderWords response = request;
    std::uint16_t version = std::min<std::uint16_t>(request.versionAndFlags & 0xFF, 4);
    response.versionAndFlags = static_cast<std::uint16_t>(((request.versionAndFlags & 0xFF00) & ~0x0800) | version);
    response.command = command;
    response.dataLength = 0;
    return response;
}

// The tagged or untagged error body of the system's category (version 3 and
// above), finished at once: with tagging the end tag follows.
inline Bytes ErrorBody(bool tagging, std::uint32_t code, const char* message)
{
    Bytes body;
    if (tagging)
    {
        body.push_back(9);
    }
    body = Concat({body, Le32(code)});
    if (tagging)
    {
        body.push_back(26);
    }
    body = Concat({body, BodyBytes("ZorlErrors")});
    if (tagging)
    {
        body.push_back(20);
        body.push_back(28);
    }
    body = Concat({body, Le32(message != nullptr ? 1 : 0)});
    if (message != nullptr)
    {
        body.push_back(26);
        body = Concat({body, BodyBytes(message)});
    }
    if (tagging)
    {
        body.push_back(0xFF);
    }
    return body;
}

} // namespace CommonRemoting::Tests
