#include "CommonRemoting/RemotingAbort.hpp"
#include "CommonRemoting/RemotingContext.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingSession.hpp"
#include "CommonRemoting/RscType.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"
#include "CommonRemoting/Tests/WireTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

using namespace CommonRemoting;
using namespace CommonRemoting::Tests;

namespace
{
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& part : parts)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

Bytes Le16(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

Bytes Le32(std::uint32_t value)
{
    return Cat({Le16(value & 0xFFFF), Le16(value >> 16)});
}

Bytes Text(const char* text)
{
    Bytes bytes(text, text + std::strlen(text) + 1);
    return bytes;
}

// A header as it goes on the wire, its checksum summed here independently
// (ones' complement of the folded sum of the first seven words).
Bytes Header(std::uint16_t flags, std::uint16_t command, std::uint16_t dataLength = 0)
{
    const std::uint16_t words[7] = {flags, command, 0, dataLength, 5, 6, 1};
    std::uint32_t sum = 0;
    Bytes bytes;
    for (std::uint16_t word : words)
    {
        sum += word;
        bytes = Cat({bytes, Le16(word)});
    }
    while ((sum >> 16) != 0)
    {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return Cat({bytes, Le16(~sum & 0xFFFF)});
}

// The tagged error body of version 4, finished at once (end tag).
Bytes TaggedError(std::uint32_t code, const char* message)
{
    Bytes body = Cat({{0x09}, Le32(code), {0x1A}, Le16(11), Text("ZorlErrors"), {0x14, 0x1C}, Le32(message ? 1 : 0)});
    if (message != nullptr)
    {
        body = Cat({body, {0x1A}, Le16(static_cast<std::uint32_t>(std::strlen(message) + 1)), Text(message)});
    }
    return Cat({body, {0xFF}});
}

// The same body without data tagging: no tags, no end tag; the object's type byte stays.
Bytes UntaggedError(std::uint32_t code, const char* message)
{
    Bytes body = Cat({Le32(code), Le16(11), Text("ZorlErrors"), Le32(message ? 1 : 0)});
    if (message != nullptr)
    {
        body = Cat({body, {0x1A}, Le16(static_cast<std::uint32_t>(std::strlen(message) + 1)), Text(message)});
    }
    return body;
}

Bytes Framed(const Bytes& message)
{
    return Cat({Le32(static_cast<std::uint32_t>(message.size())), message, {0xFF, 0xFF, 0xFF, 0xFF}});
}

const Bytes endMarker{0xFF, 0xFF, 0xFF, 0xFF};

// The request the context serves: an invocation of method 6 of service 5 of provider 1.
RemotingHeader Request(std::uint16_t command = 2, std::uint16_t dataLength = 0)
{
    RemotingHeader request;
    request.versionAndFlags = 4;
    request.command = command;
    request.dataLength = dataLength;
    request.serviceHandle = 5;
    request.methodHandle = 6;
    request.serviceProviderHandle = 1;
    return request;
}

void Abort(RemotingContext& context, RemotingAbortKind kind, std::int32_t code, const char* message)
{
    switch (kind)
    {
    case RemotingAbortKind::Request: context.AbortRequest(code, message);
    case RemotingAbortKind::Invocation: context.AbortInvocation(code, message);
    case RemotingAbortKind::Connection: context.AbortConnection(code, message);
    }
}

// An end point over one memory stream that counts how it was closed.
class MemoryEndPoint : public RemoteEndPointBase
{
public:
    explicit MemoryEndPoint(const ServerSettings& settings, Bytes input = {})
        : RemoteEndPointBase(Url("memory"), 0, settings), stream(std::move(input))
    {
    }
    bool Connect() override { return true; }
    void Close(bool force) override
    {
        (force ? forcedCloses : closes)++;
        closed = true;
    }
    bool WaitForData() override { return !closed && stream.Remaining() > 0; }
    bool IsClosed() override { return closed; }
    RemotingStreamBase* GetOutputStream() override { return &stream; }
    RemotingStreamBase* GetInputStream() override { return &stream; }

    MemoryTransportStream stream;
    bool closed = false;
    int closes = 0;
    int forcedCloses = 0;
};

std::string Hex8(std::uint32_t value)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}
} // namespace

class RemotingContextTest : public RemotingLogTestBase
{
};

// Every abort kind in every mode: the result its arm point resumes with, the
// bytes it sends, what it leaves of the input, and its log line.
TEST_F(RemotingContextTest, AbortsAnswerByteForByte)
{
    struct Case
    {
        const char* name;
        bool tagging;
        bool datagramming;
        RemotingHeader request;
        std::function<void(RemotingContext&)> before;
        RemotingAbortKind kind;
        std::int32_t code;
        const char* message;
        Bytes input;
        std::int32_t result;
        Bytes sent;
        Bytes rest;
        const char* log;
    };
    const Bytes taggedArgs{0x09, 0x01, 0x00, 0x00, 0x00, 0xFF};
    const Bytes confirmation = Header(0x0004, 3);
    const auto respond = [](RemotingContext& c) { c.writer.WriteConfirmation(false); };
    const auto readAll = [](RemotingContext& c) {
        c.reader.ReadUint32(false);
        c.reader.ReadTag(EndTag);
    };
    const Case cases[] = {
        {"request, tagged", true, false, Request(), nullptr, RemotingAbortKind::Request, 0x20000003, "x",
            Cat({taggedArgs, {0xAA}}), RemotingErrorCode::RequestAborted,
            Cat({Header(0x0004, 4), TaggedError(0x20000003, "x")}), {0xAA},
            "RemotingContext::AbortRequest(): connectionID=00000000, errorCode=20000003, message: x"},
        {"request, no framing help", false, false, Request(), nullptr, RemotingAbortKind::Request, 0x20000003, "x",
            {1, 2, 3}, 0x20000003, Cat({Header(0x0004, 4), UntaggedError(0x20000003, "x")}), {1, 2, 3},
            "RemotingContext::AbortRequest(): connectionID=00000000, errorCode=20000003, message: x"},
        {"request, datagram", false, true, Request(), nullptr, RemotingAbortKind::Request, 0x40000007, nullptr,
            Cat({{2, 0, 0, 0, 1, 2}, endMarker, {1, 0, 0, 0, 0xAA}, endMarker}), RemotingErrorCode::RequestAborted,
            Framed(Cat({Header(0x0004, 4), UntaggedError(0x40000007, nullptr)})), {0xAA},
            "RemotingContext::AbortRequest(): connectionID=00000000, errorCode=40000007"},
        {"request, peer closed", true, false, Request(), nullptr, RemotingAbortKind::Request,
            RemotingErrorCode::ConnectionClosed, nullptr, {0xAA}, RemotingErrorCode::ConnectionClosed, {}, {0xAA},
            "RemotingContext::AbortRequest(): connectionID=00000000, errorCode=40001006"},
        // Regression: the skip of an unknown command read the next request as tagged values.
        {"request, unknown sized command", true, false, Request(20, 3), nullptr, RemotingAbortKind::Request,
            0x40000004, "Invalid command ID in remoting header", Cat({{'a', 'b', 'c'}, taggedArgs}),
            RemotingErrorCode::RequestAborted,
            Cat({Header(0x0004, 4), TaggedError(0x40000004, "Invalid command ID in remoting header")}), taggedArgs,
            "RemotingContext::AbortRequest(): connectionID=00000000, errorCode=40000004, message: Invalid command "
            "ID in remoting header"},
        {"connection", true, false, Request(), nullptr, RemotingAbortKind::Connection, 0x40000007, "m", {0xAA},
            0x40000007, Cat({Header(0x0004, 4), TaggedError(0x40000007, "m")}), {0xAA},
            "RemotingContext::AbortConnection(): connectionID=00000000, errorCode=40000007, message: m"},
        {"connection, peer closed", true, false, Request(), nullptr, RemotingAbortKind::Connection,
            RemotingErrorCode::ConnectionClosed, "gone", {0xAA}, RemotingErrorCode::ConnectionClosed, {}, {0xAA},
            nullptr},
        {"invocation, tagged, response started", true, false, Request(), respond, RemotingAbortKind::Invocation,
            0x2000000f, "no", Cat({taggedArgs, {0xAA}}), RemotingErrorCode::RequestAborted,
            Cat({confirmation, {0x28, 0x09}, Le32(0x2000000f), {0x1A, 0x03, 0x00, 'n', 'o', 0x00, 0xFF}}), {0xAA},
            "RemotingContext::AbortInvocation(): connectionID=00000000, errorCode=2000000F, message: no"},
        {"invocation, tagged", true, false, Request(), nullptr, RemotingAbortKind::Invocation, 0x40000003, nullptr,
            Cat({taggedArgs, {0xAA}}), RemotingErrorCode::RequestAborted,
            Cat({Header(0x0004, 4), TaggedError(0x40000003, nullptr)}), {0xAA},
            "RemotingContext::AbortInvocation(): connectionID=00000000, errorCode=40000003"},
        // Regression: with the end tag read already, the skip went on into the next request.
        {"invocation, tagged, request read", true, false, Request(), readAll, RemotingAbortKind::Invocation,
            0x40000003, nullptr, Cat({taggedArgs, taggedArgs}), RemotingErrorCode::RequestAborted,
            Cat({Header(0x0004, 4), TaggedError(0x40000003, nullptr)}), taggedArgs,
            "RemotingContext::AbortInvocation(): connectionID=00000000, errorCode=40000003"},
        {"invocation, datagram", false, true, Request(), nullptr, RemotingAbortKind::Invocation, 0x40000003, "y",
            Cat({{1, 0, 0, 0, 7}, endMarker, {1, 0, 0, 0, 0xAA}, endMarker}), RemotingErrorCode::RequestAborted,
            Framed(Cat({Header(0x0004, 4), UntaggedError(0x40000003, "y")})), {0xAA},
            "RemotingContext::AbortInvocation(): connectionID=00000000, errorCode=40000003, message: y"},
        {"invocation, datagram, response started", false, true, Request(), respond, RemotingAbortKind::Invocation,
            0x40000003, nullptr, Cat({{1, 0, 0, 0, 7}, endMarker}), 0x40000003, {}, {7},
            "RemotingContext::AbortInvocation(): connectionID=00000000, errorCode=40000003"},
        {"invocation, no framing help", false, false, Request(), nullptr, RemotingAbortKind::Invocation, 0x40000003,
            nullptr, {7}, 0x40000003, {}, {7},
            "RemotingContext::AbortInvocation(): connectionID=00000000, errorCode=40000003"},
        {"invocation, peer closed", true, true, Request(), nullptr, RemotingAbortKind::Invocation,
            RemotingErrorCode::ConnectionClosed, nullptr, Cat({{1, 0, 0, 0, 7}, endMarker}),
            RemotingErrorCode::ConnectionClosed, {}, {7},
            "RemotingContext::AbortInvocation(): connectionID=00000000, errorCode=40001006"},
    };
    for (const auto& c : cases)
    {
        const std::size_t logged = RemotingMessages().size();
        MemoryTransportStream stream(c.input);
        stream.SetDatagramming(c.datagramming);
        StreamContext context(stream, &c.request, c.tagging);
        if (c.before)
        {
            c.before(context);
        }
        RemotingAbort abort;
        EXPECT_FALSE(context.TryRun([&] { Abort(context, c.kind, c.code, c.message); }, abort)) << c.name;
        EXPECT_EQ(abort.GetKind(), c.kind) << c.name;
        EXPECT_EQ(abort.GetErrorCode(), c.code) << c.name;
        EXPECT_EQ(abort.GetResultCode(), c.result) << c.name;
        EXPECT_EQ(abort.GetMessage(), c.message != nullptr ? c.message : "") << c.name;
        const auto messages = RemotingMessages();
        EXPECT_EQ(stream.Sent(), c.sent) << c.name;
        EXPECT_EQ(RestOf(context.reader), c.rest) << c.name;
        if (c.log == nullptr)
        {
            EXPECT_EQ(messages.size(), logged) << c.name;
        }
        else
        {
            ASSERT_GT(messages.size(), logged) << c.name;
            EXPECT_EQ(messages[logged], c.log) << c.name;
        }
    }
}

TEST_F(RemotingContextTest, ConnectionErrorIsSentOncePerContext)
{
    MemoryTransportStream stream;
    const RemotingHeader request = Request();
    StreamContext context(stream, &request, true);
    EXPECT_EQ(context.Run([&] { context.AbortConnection(0x40000007, "first"); }), 0x40000007);
    EXPECT_TRUE(context.IsConnectionErrorSent());
    EXPECT_EQ(context.Run([&] { context.AbortConnection(0x40000008, "second"); }), 0x40000008);
    EXPECT_EQ(stream.Sent(), Cat({Header(0x0004, 4), TaggedError(0x40000007, "first")}));
}

// A failure while the abort answers ends in a connection abort with the
// failure's code and no further answer.
TEST_F(RemotingContextTest, FailedAnswerEndsTheConnection)
{
    for (RemotingAbortKind kind : {RemotingAbortKind::Request, RemotingAbortKind::Connection})
    {
        MemoryTransportStream stream(Bytes{0xFF});
        stream.refuseSends = true;
        const RemotingHeader request = Request();
        StreamContext context(stream, &request, true);
        RemotingAbort abort;
        EXPECT_FALSE(context.TryRun([&] { Abort(context, kind, 0x20000003, "x"); }, abort));
        EXPECT_EQ(abort.GetKind(), RemotingAbortKind::Connection);
        EXPECT_EQ(abort.GetResultCode(), RemotingErrorCode::SendError);
        EXPECT_EQ(abort.GetMessage(), "BinaryWriter aborts connection");
        EXPECT_TRUE(stream.sends.empty());
    }
}

TEST_F(RemotingContextTest, ArmPointsAndOrdinaryExceptions)
{
    MemoryTransportStream stream(Bytes{0x09, 1, 0, 0, 0});
    StreamContext context(stream, nullptr, true);
    std::uint32_t value = 0;
    EXPECT_EQ(context.Run([&] { value = context.reader.ReadUint32(false); }), 0);
    EXPECT_EQ(value, 1u);

    // A service that catches what derives from std::exception does not swallow an abort.
    bool caught = false;
    EXPECT_EQ(context.Run([&] {
        try
        {
            context.reader.ReadUint32(false);
        }
        catch (const std::exception&)
        {
            caught = true;
        }
    }),
        RemotingErrorCode::ConnectionClosed);
    EXPECT_FALSE(caught);

    // Other exceptions are not the arm point's business.
    EXPECT_THROW(context.Run([] { throw std::runtime_error("not an abort"); }), std::runtime_error);

    // The innermost arm point takes the abort.
    MemoryTransportStream open(Bytes{0xAA});
    StreamContext nested(open, nullptr, true);
    std::int32_t inner = 0;
    EXPECT_EQ(nested.Run([&] { inner = nested.Run([&] { nested.AbortConnection(7, nullptr); }); }), 0);
    EXPECT_EQ(inner, 7);
}

TEST_F(RemotingContextTest, ReaderAndWriterWithoutContextStillLeave)
{
    BinaryReader2 reader;
    BinaryWriter2 writer;
    EXPECT_EQ(AbortCodeOf([&] { reader.ReadRawByte(); }), RemotingErrorCode::ReceiveError);
    EXPECT_EQ(AbortCodeOf([&] { writer.WriteUint8(1, true); }), RemotingErrorCode::SendError);
    const auto messages = RemotingMessages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "BinaryWriter abort failed: no remoting context set"),
        messages.end());
}

TEST_F(RemotingContextTest, SessionIdentifiersAndClosing)
{
    ServerSettings settings;
    auto endPoint = std::make_shared<MemoryEndPoint>(settings);
    RemotingSession made(settings, endPoint, 0);
    EXPECT_NE(made.GetConnectionId(), 0u);
    RemotingSession given(settings, nullptr, 0x1234);
    EXPECT_EQ(given.GetConnectionId(), 0x1234u);

    made.Close(false);
    EXPECT_EQ(endPoint->closes, 1);
    EXPECT_TRUE(made.IsClosed());
    EXPECT_EQ(made.GetEndPoint(), nullptr);
    const std::size_t logged = RemotingMessages().size();
    made.Close(false);
    EXPECT_EQ(endPoint->closes, 1);
    const auto messages = RemotingMessages();
    ASSERT_EQ(messages.size(), logged + 1);
    EXPECT_EQ(messages.back(), "Remoting session '" + Hex8(made.GetConnectionId()) + "' was closed yet");

    // An end point closed by someone else is not closed again.
    auto closedEndPoint = std::make_shared<MemoryEndPoint>(settings);
    closedEndPoint->closed = true;
    RemotingSession second(settings, closedEndPoint, 0x77);
    second.Close(false);
    EXPECT_EQ(closedEndPoint->closes, 0);
    EXPECT_EQ(RemotingMessages().back(), "Remoting endpoint of session '00000077' was closed yet");

    // Forced: the end point is closed forced, the session's lock taken again on the same thread.
    auto forced = std::make_shared<MemoryEndPoint>(settings);
    {
        RemotingSession third(settings, forced, 0x78);
        std::lock_guard<RemotingMutexBase> guard(*third.GetMutex());
        third.Close(true);
        EXPECT_TRUE(third.IsClosed());
    }
    EXPECT_EQ(forced->forcedCloses, 1);
    EXPECT_EQ(forced->closes, 0);

    // The destructor closes a session that is still open.
    auto open = std::make_shared<MemoryEndPoint>(settings);
    {
        RemotingSession fourth(settings, open, 0x79);
    }
    EXPECT_EQ(open->closes, 1);
}

TEST_F(RemotingContextTest, ContextsTakeStreamsAndModesFromTheSession)
{
    ServerSettings settings;
    auto endPoint = std::make_shared<MemoryEndPoint>(settings, Bytes{1, 0, 0, 0, 0x42, 0xFF, 0xFF, 0xFF, 0xFF});
    std::weak_ptr<MemoryEndPoint> watch = endPoint;
    RemotingSession session(settings, endPoint, 0x1F);
    session.SetDatagramming(true);
    session.SetDataTagging(true);
    endPoint.reset();

    auto context = std::make_unique<RemotingContext>(session);
    EXPECT_EQ(context->GetReaderStream(), watch.lock()->GetInputStream());
    EXPECT_EQ(context->GetWriterStream(), watch.lock()->GetOutputStream());
    EXPECT_TRUE(context->GetReaderStream()->IsDatagramming());
    EXPECT_EQ(context->GetConnectionId(), 0x1F);
    EXPECT_TRUE(context->HasDataTagging());
    EXPECT_TRUE(context->IsDatagramming());
    EXPECT_EQ(context->header.GetVersion(), 4);

    // Closing the session from elsewhere releases its end point, but the
    // context's streams stay valid until the context goes.
    session.Close(true);
    ASSERT_FALSE(watch.expired());
    std::uint8_t byte = 0;
    EXPECT_EQ(context->Run([&] { byte = context->reader.ReadRawByte(); }), 0);
    EXPECT_EQ(byte, 0x42);

    context->header.command = 2;
    context->header.versionAndFlags = 0x4804;
    context->header.securityToken = 9;
    context->header.extensionLength = 30;
    context->SetResponseStarted(true);
    RemotingContext copy(*context);
    EXPECT_EQ(copy.GetReaderStream(), context->GetReaderStream());
    EXPECT_EQ(copy.reader.GetStream(), context->GetReaderStream());
    EXPECT_EQ(copy.writer.GetContext(), &copy);
    EXPECT_EQ(copy.GetConnectionId(), 0x1F);
    EXPECT_EQ(copy.header.command, 2);
    EXPECT_EQ(copy.header.securityToken, 9u);
    EXPECT_EQ(copy.header.extensionLength, 4); // the plain copy of a header with a token
    EXPECT_FALSE(copy.IsResponseStarted());

    MemoryTransportStream other;
    RemotingContext forwarding(&other, context->GetWriterStream(), *context);
    EXPECT_EQ(forwarding.GetConnectionId(), 0);
    EXPECT_EQ(forwarding.reader.GetStream(), &other);
    EXPECT_FALSE(other.IsDatagramming()); // framing left as it is
    EXPECT_TRUE(forwarding.HasDataTagging());

    context.reset();
    EXPECT_FALSE(watch.expired()); // the copy still pins it
}

TEST_F(RemotingContextTest, MakeSecureSetsOnlyTheTokenFlag)
{
    MemoryTransportStream stream;
    StreamContext context(stream, nullptr, true);
    context.header.versionAndFlags = 0xC004;
    context.MakeSecure(0xA1B2C3D4);
    EXPECT_EQ(context.header.versionAndFlags, 0x0804);
    EXPECT_EQ(context.header.securityToken, 0xA1B2C3D4u);
}

TEST_F(RemotingContextTest, NothingIsLoggedAfterDispose)
{
    RemotingPlatformFactory::Dispose();
    MemoryTransportStream stream;
    StreamContext context(stream, nullptr, true);
    const std::size_t logged = this->recorder->GetEntries().size();
    EXPECT_EQ(context.Run([&] { context.AbortConnection(0x40000007, "quiet"); }), 0x40000007);
    EXPECT_EQ(this->recorder->GetEntries().size(), logged);
    RemotingPlatformFactory::Setup();
}
