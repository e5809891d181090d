#include "CommonRemoting/ConnectCommand.hpp"
#include "CommonRemoting/DisconnectCommand.hpp"
#include "CommonRemoting/GetServiceCommand.hpp"
#include "CommonRemoting/GetServiceExtCommand.hpp"
#include "CommonRemoting/GetServiceHandlesCommand.hpp"
#include "CommonRemoting/GetServiceProviderCommand.hpp"
#include "CommonRemoting/IpcGetServiceInfo5Command.hpp"
#include "CommonRemoting/IpcGetServiceInfoCommand.hpp"
#include "CommonRemoting/IpcGetServiceInfoExtCommand.hpp"
#include "CommonRemoting/IpcGetServiceProviderInfoCommand.hpp"
#include "CommonRemoting/IpcRegisterApplicationCommand.hpp"
#include "CommonRemoting/IpcRegisterServiceCommand.hpp"
#include "CommonRemoting/IpcRegisterServiceProviderCommand.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/Tests/WireTestSupport.hpp"

#include <gtest/gtest.h>

using namespace CommonRemoting;
using namespace CommonRemoting::Tests;

namespace
{
// One connection end over memory: the header, reader and writer of a context.
struct End
{
    explicit End(Bytes input, bool tagging = false, bool datagramming = true)
        : stream(std::move(input)), framed(Frame(datagramming)), context(stream, nullptr, tagging),
          header(context.header), reader(context.reader), writer(context.writer)
    {
        header.versionAndFlags = 4;
    }
    // The context takes its datagramming mode from the stream.
    bool Frame(bool datagramming)
    {
        stream.SetDatagramming(datagramming);
        return datagramming;
    }
    MemoryTransportStream stream;
    bool framed;
    StreamContext context;
    RemotingHeader& header;
    BinaryReader2& reader;
    BinaryWriter2& writer;
};

// The client's request bytes; the client then reads `response`.
template <class Command>
Bytes ClientExchange(Command& command, const Bytes& response, bool& result)
{
    End client(response);
    if (response.empty())
    {
        // Only the request is wanted: the missing response ends the exchange.
        EXPECT_EQ(AbortCodeOf([&] { command.Process(client.reader, client.writer); }),
            RemotingErrorCode::ConnectionClosed);
        result = false;
    }
    else
    {
        result = command.Process(client.reader, client.writer);
    }
    return client.stream.Sent();
}

// Serves one request: header, request, the work (fill), response. Returns the
// response bytes; accepted tells whether the request was taken.
template <class Command, class Fill>
Bytes Serve(Command& command, const Bytes& request, Fill fill, bool& accepted, Bytes* rest = nullptr)
{
    End server(request);
    int error = 0;
    EXPECT_TRUE(server.header.Read(server.reader, error));
    accepted = command.ProcessRequest(server.reader, server.writer);
    if (accepted)
    {
        fill(command);
        command.ProcessResponse(server.reader, server.writer);
    }
    if (rest != nullptr)
    {
        *rest = RestOf(server.reader);
    }
    return server.stream.Sent();
}

Bytes Frame(const Bytes& message)
{
    Bytes framed{static_cast<std::uint8_t>(message.size()), static_cast<std::uint8_t>(message.size() >> 8), 0, 0};
    framed.insert(framed.end(), message.begin(), message.end());
    framed.insert(framed.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    return framed;
}

Bytes Unframe(const Bytes& framed)
{
    // One chunk and the end marker, as a small message leaves.
    return Bytes(framed.begin() + 4, framed.end() - 4);
}
} // namespace

TEST(RemotingCommandsTest, GetServiceRoundTrip)
{
    GetServiceCommand client;
    RemotingCommandBase::SetName(client.serviceName, "Svc");
    bool result = false;
    Bytes request = ClientExchange(client, {}, result);
    ASSERT_EQ(request.size(), 4u + 16 + 4 + 4);
    Bytes message = Unframe(request);
    EXPECT_EQ(message[2], 0);  // command
    EXPECT_EQ(message[6], 4);  // dataLength: name and NUL
    EXPECT_EQ((Bytes(message.begin() + 16, message.end())), (Bytes{'S', 'v', 'c', 0}));

    GetServiceCommand server;
    bool accepted = false;
    Bytes response = Serve(server, request, [](auto& c) { c.serviceHandle = 0x0203; }, accepted);
    ASSERT_TRUE(accepted);
    EXPECT_STREQ(server.serviceName, "Svc");

    GetServiceCommand again;
    RemotingCommandBase::SetName(again.serviceName, "Svc");
    ClientExchange(again, response, result);
    EXPECT_TRUE(result);
    EXPECT_EQ(again.serviceHandle, 0x0203);
}

TEST(RemotingCommandsTest, ServerErrorMakesTheClientFail)
{
    GetServiceCommand client;
    RemotingCommandBase::SetName(client.serviceName, "Missing");
    bool result = true;
    Bytes request = ClientExchange(client, {}, result);
    GetServiceCommand server;
    bool accepted = false;
    Bytes response = Serve(server, request, [](auto& c) { c.errorCode = 0x20000003; }, accepted);
    GetServiceCommand again;
    RemotingCommandBase::SetName(again.serviceName, "Missing");
    again.serviceHandle = 9;
    ClientExchange(again, response, result);
    EXPECT_FALSE(result);
    EXPECT_EQ(again.serviceHandle, 0);
    EXPECT_EQ(again.errorCode, 0); // no detail value in the body
}

TEST(RemotingCommandsTest, TooLongNamesAreRefusedAndTheConnectionGoesOn)
{
    struct Case
    {
        const char* name;
        std::uint16_t command;
        std::uint16_t dataLength;
        std::function<bool(End&)> process;
    };
    const Case cases[] = {
        {"GetService 127 bytes", 0, 128, [](End& e) { GetServiceCommand c; return c.ProcessRequest(e.reader, e.writer); }},
        {"GetServiceExt 200", 11, 200,
            [](End& e) { GetServiceExtCommand c; return c.ProcessRequest(e.reader, e.writer); }},
        // Regression: the 2-byte handle was read before the length was checked,
        // so a request of 0 or 1 data bytes ate into the next request.
        {"GetServiceExt 0", 11, 0,
            [](End& e) { GetServiceExtCommand c; return c.ProcessRequest(e.reader, e.writer); }},
        {"GetServiceExt 1", 11, 1,
            [](End& e) { GetServiceExtCommand c; return c.ProcessRequest(e.reader, e.writer); }},
        {"GetServiceProvider 130", 13, 130,
            [](End& e) { GetServiceProviderCommand c; return c.ProcessRequest(e.reader, e.writer); }},
        {"IpcGetServiceInfo 128", 66, 128,
            [](End& e) { IpcGetServiceInfoCommand c; return c.ProcessRequest(e.reader, e.writer); }},
        {"IpcGetServiceInfoExt 1", 76, 1,
            [](End& e) { IpcGetServiceInfoExtCommand c; return c.ProcessRequest(e.reader, e.writer); }},
    };
    for (const auto& c : cases)
    {
        Bytes message = Encode(false, 4, [&](BinaryWriter2& w) {
            RemotingHeader h;
            h.command = c.command;
            h.dataLength = c.dataLength;
            h.Write(w);
        });
        message.resize(message.size() + c.dataLength, 'a');
        Bytes next = Frame(Bytes{0x11, 0x22});
        Bytes input = Frame(message);
        input.insert(input.end(), next.begin(), next.end());
        End server(input);
        int error = 0;
        ASSERT_TRUE(server.header.Read(server.reader, error)) << c.name;
        EXPECT_FALSE(c.process(server)) << c.name;
        // The error response went out at once; the refused request was consumed
        // up to its datagram end, so the next request is intact (regression:
        // its end marker was left behind and broke the next request).
        Bytes sent = Unframe(server.stream.Sent());
        EXPECT_EQ(sent[2], 4) << c.name;
        End check(Bytes(sent.begin() + 16, sent.end()), false, false);
        EXPECT_EQ(check.reader.ReadUint32(true), 0x20000003u) << c.name;
        EXPECT_EQ(RestOf(server.reader), (Bytes{0x11, 0x22})) << c.name;
    }
}

TEST(RemotingCommandsTest, ConnectNegotiation)
{
    struct Case
    {
        bool tagging, datagramming;
        std::uint16_t requestFlags, answerFlags;
    };
    const Case cases[] = {
        {true, false, 0x4004, 0x4004},
        {false, true, 0x8004, 0x0004},
        {true, true, 0xC004, 0x4004},
        {false, false, 0x0004, 0x0004},
    };
    for (const auto& c : cases)
    {
        ConnectCommand client;
        client.dataTagging = c.tagging;
        client.datagramming = c.datagramming;
        bool result = false;
        Bytes request = ClientExchange(client, {}, result);
        Bytes message = Unframe(request);
        EXPECT_EQ(message[0] | message[1] << 8, c.requestFlags);
        ConnectCommand server;
        bool accepted = false;
        Bytes response = Serve(server, request, [](auto&) {}, accepted);
        ASSERT_TRUE(accepted);
        EXPECT_EQ(server.dataTagging, c.tagging);
        EXPECT_EQ(server.datagramming, c.datagramming);
        Bytes answer = Unframe(response);
        EXPECT_EQ(answer[0] | answer[1] << 8, c.answerFlags);
        EXPECT_EQ(answer[2], 8);
        ConnectCommand back;
        ClientExchange(back, response, result);
        EXPECT_TRUE(result);
        EXPECT_EQ(back.dataTagging, c.tagging);
        EXPECT_FALSE(back.datagramming);
        EXPECT_EQ(back.version, 4);
    }
}

TEST(RemotingCommandsTest, IpcGetServiceInfo5Answer)
{
    IpcGetServiceInfo5Command client;
    RemotingCommandBase::SetName(client.serviceProviderName, "Prov");
    RemotingCommandBase::SetName(client.serviceName, "Svc");
    bool result = false;
    Bytes request = ClientExchange(client, {}, result);
    EXPECT_EQ(Unframe(request)[6], 4 + 3 + 6);
    IpcGetServiceInfo5Command server;
    bool accepted = false;
    Bytes response = Serve(server, request, [](auto& c) { c.applicationName = "App"; c.port = 41121; }, accepted);
    ASSERT_TRUE(accepted);
    EXPECT_STREQ(server.serviceProviderName, "Prov");
    EXPECT_STREQ(server.serviceName, "Svc");
    Bytes answer = Unframe(response);
    EXPECT_EQ(answer[2], 75);
    EXPECT_EQ(answer[6], 8);
    EXPECT_EQ((Bytes(answer.begin() + 16, answer.end())), (Bytes{0xA1, 0xA0, 0x04, 0x00, 'A', 'p', 'p', 0}));
    IpcGetServiceInfo5Command back;
    ClientExchange(back, response, result);
    EXPECT_EQ(back.applicationName, "App");
    EXPECT_EQ(back.port, 41121);
}

TEST(RemotingCommandsTest, IpcCommandsRoundTrip)
{
    bool result = false, accepted = false;
    {
        IpcRegisterApplicationCommand client;
        RemotingCommandBase::SetName(client.applicationName, "MainApp");
        client.port = 41121;
        Bytes request = ClientExchange(client, {}, result);
        IpcRegisterApplicationCommand server;
        Bytes response = Serve(server, request, [](auto& c) { c.registered = true; }, accepted);
        EXPECT_STREQ(server.applicationName, "MainApp");
        EXPECT_EQ(server.port, 41121);
        ClientExchange(client, response, result);
        EXPECT_TRUE(client.registered);
    }
    {
        IpcGetServiceInfoCommand client;
        client.serviceProviderHandle = 5;
        RemotingCommandBase::SetName(client.serviceName, "Svc");
        Bytes request = ClientExchange(client, {}, result);
        IpcGetServiceInfoCommand server;
        Bytes response = Serve(server, request, [](auto& c) { c.applicationName = "App2"; c.port = 7; }, accepted);
        EXPECT_EQ(server.serviceProviderHandle, 5);
        EXPECT_STREQ(server.serviceName, "Svc");
        ClientExchange(client, response, result);
        EXPECT_TRUE(result);
        EXPECT_EQ(client.applicationName, "App2");
        EXPECT_EQ(client.port, 7);
    }
    {
        IpcGetServiceInfoExtCommand client;
        client.serviceProviderHandle = 3;
        RemotingCommandBase::SetName(client.serviceName, "S");
        Bytes request = ClientExchange(client, {}, result);
        IpcGetServiceInfoExtCommand server;
        Bytes response = Serve(server, request, [](auto& c) {
            c.applicationName = "A";
            c.serviceProviderName = "P";
            c.port = 9;
        }, accepted);
        EXPECT_STREQ(server.serviceName, "S");
        EXPECT_EQ(Unframe(response)[6], 1 + 1 + 8);
        ClientExchange(client, response, result);
        EXPECT_EQ(client.applicationName, "A");
        EXPECT_EQ(client.serviceProviderName, "P");
    }
    {
        IpcRegisterServiceCommand client;
        RemotingCommandBase::SetName(client.serviceProviderName, "P");
        RemotingCommandBase::SetName(client.serviceName, "S");
        RemotingCommandBase::SetName(client.applicationName, "A");
        Bytes request = ClientExchange(client, {}, result);
        EXPECT_EQ(Unframe(request)[6], 3 + 9);
        IpcRegisterServiceCommand server;
        Bytes response = Serve(server, request, [](auto& c) { c.registered = true; }, accepted);
        ClientExchange(client, response, result);
        EXPECT_TRUE(client.registered);
    }
    {
        IpcRegisterServiceProviderCommand client;
        RemotingCommandBase::SetName(client.serviceProviderName, "P");
        RemotingCommandBase::SetName(client.applicationName, "A");
        Bytes request = ClientExchange(client, {}, result);
        IpcRegisterServiceProviderCommand server;
        Bytes response = Serve(server, request, [](auto& c) { c.serviceProviderHandle = 2; }, accepted);
        ClientExchange(client, response, result);
        EXPECT_EQ(client.serviceProviderHandle, 2);
    }
    {
        IpcGetServiceProviderInfoCommand client;
        RemotingCommandBase::SetName(client.serviceProviderName, "P");
        Bytes request = ClientExchange(client, {}, result);
        IpcGetServiceProviderInfoCommand server;
        Bytes response = Serve(server, request, [](auto& c) { c.serviceProviderHandle = 6; }, accepted);
        ClientExchange(client, response, result);
        EXPECT_EQ(client.serviceProviderHandle, 6);
    }
    {
        GetServiceHandlesCommand client;
        RemotingCommandBase::SetName(client.serviceProviderName, "P");
        RemotingCommandBase::SetName(client.serviceName, "S");
        Bytes request = ClientExchange(client, {}, result);
        GetServiceHandlesCommand server;
        Bytes response = Serve(server, request, [](auto& c) { c.serviceHandle = 1; c.serviceProviderHandle = 4; }, accepted);
        ClientExchange(client, response, result);
        EXPECT_EQ(client.serviceHandle, 1);
        EXPECT_EQ(client.serviceProviderHandle, 4);
    }
    {
        GetServiceExtCommand client;
        client.serviceProviderHandle = 4;
        RemotingCommandBase::SetName(client.serviceName, "S");
        Bytes request = ClientExchange(client, {}, result);
        GetServiceExtCommand server;
        Bytes response = Serve(server, request, [](auto& c) { c.serviceHandle = 8; }, accepted);
        EXPECT_EQ(server.serviceProviderHandle, 4);
        ClientExchange(client, response, result);
        EXPECT_EQ(client.serviceHandle, 8);
    }
    {
        DisconnectCommand client;
        Bytes request = ClientExchange(client, {}, result);
        DisconnectCommand server;
        Bytes response = Serve(server, request, [](auto&) {}, accepted);
        EXPECT_EQ(Unframe(response)[2], 10);
        ClientExchange(client, response, result);
        EXPECT_TRUE(result);
    }
}

// Regression: the client read the 2-byte port before checking the response's
// length, so a short answer made it read past the response.
TEST(RemotingCommandsTest, IpcGetServiceInfoRefusesAResponseTooShortForItsPort)
{
    for (std::uint16_t dataLength : {0, 1})
    {
        Bytes response = Encode(false, 4, [&](BinaryWriter2& w) {
            RemotingHeader h;
            h.command = 67;
            h.dataLength = dataLength;
            h.Write(w);
        });
        response.resize(response.size() + dataLength, 0x33);
        IpcGetServiceInfoCommand client;
        RemotingCommandBase::SetName(client.serviceName, "Svc");
        client.port = 5;
        bool result = true;
        EXPECT_EQ(AbortCodeOf([&] { ClientExchange(client, Frame(response), result); }), std::nullopt) << dataLength;
        EXPECT_FALSE(result) << dataLength;
        EXPECT_EQ(client.port, 0) << dataLength;
        EXPECT_EQ(client.applicationName, "") << dataLength;
    }
}

TEST(RemotingCommandsTest, EmptyNamesAbortBeforeSending)
{
    const std::function<void(End&)> cases[] = {
        [](End& e) { GetServiceProviderCommand c; c.Process(e.reader, e.writer); },
        [](End& e) { IpcGetServiceProviderInfoCommand c; c.Process(e.reader, e.writer); },
        [](End& e) { IpcGetServiceInfoCommand c; c.Process(e.reader, e.writer); },
        [](End& e) { IpcRegisterApplicationCommand c; c.Process(e.reader, e.writer); },
        [](End& e) { IpcGetServiceInfoExtCommand c; c.Process(e.reader, e.writer); },
        [](End& e) {
            IpcRegisterServiceProviderCommand c;
            RemotingCommandBase::SetName(c.serviceProviderName, "P");
            c.Process(e.reader, e.writer);
        },
    };
    for (const auto& process : cases)
    {
        End client({});
        EXPECT_EQ(AbortCodeOf([&] { process(client); }), RemotingErrorCode::InvalidArgument);
        // Nothing of the request went out: the one message sent is the error
        // response of the connection abort.
        ASSERT_EQ(client.stream.sends.size(), 1u);
        Bytes sent = Unframe(client.stream.Sent());
        ASSERT_GE(sent.size(), 16u);
        EXPECT_EQ(sent[2], 4);
    }
}

TEST(RemotingCommandsTest, BadResponseHeaderAbortsTheClient)
{
    Bytes garbage = Frame(Bytes{4, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34});
    GetServiceCommand client;
    RemotingCommandBase::SetName(client.serviceName, "S");
    bool result = false;
    EXPECT_EQ(AbortCodeOf([&] { ClientExchange(client, garbage, result); }), RemotingErrorCode::ChecksumError);
    // A response whose datagram goes on after the data violates the protocol.
    Bytes response = Encode(false, 4, [](BinaryWriter2& w) { RemotingHeader h; h.command = 1; h.Write(w); });
    response.push_back(0x77);
    EXPECT_EQ(AbortCodeOf([&] { ClientExchange(client, Frame(response), result); }),
        RemotingErrorCode::ProtocolViolation);
}
