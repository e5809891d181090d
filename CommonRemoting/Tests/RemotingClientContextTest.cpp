#include "CommonRemoting/RemotingClientContext.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingSession.hpp"
#include "CommonRemoting/RscType.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"
#include "CommonRemoting/Tests/ServerSideTestSupport.hpp"
#include "CommonRemoting/Tests/WireTestSupport.hpp"

#include <gtest/gtest.h>

#include <memory>

using namespace CommonRemoting;
using namespace CommonRemoting::Tests;

namespace
{
constexpr std::uint16_t Provider = 5;
constexpr std::uint16_t Service = 6;
constexpr std::uint16_t Method = 7;

// A tagged client session whose end point reads the given server bytes.
class ClientContextTest : public RemotingLogTestBase
{
protected:
    RemotingSession& SessionReading(Bytes serverBytes)
    {
        this->session.reset();
        this->endPoint = std::make_shared<MemoryEndPoint>(this->settings, std::move(serverBytes));
        this->session = std::make_unique<RemotingSession>(this->settings, this->endPoint, 0);
        this->session->SetDataTagging(true);
        return *this->session;
    }

    // The header of a response to the invocation, as a server writes it.
    static Bytes ResponseHeader(std::uint16_t command, std::uint16_t method)
    {
        return Encode(true, 4, [&](BinaryWriter2& writer) {
            RemotingHeader header;
            header.command = command;
            header.serviceProviderHandle = Provider;
            header.serviceHandle = Service;
            header.methodHandle = method;
            header.Write(writer);
        });
    }

    void TearDown() override
    {
        this->session.reset();
        this->endPoint.reset();
        RemotingLogTestBase::TearDown();
    }

    static Bytes Join(Bytes first, const Bytes& second)
    {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    }

    ServerSettings settings;
    std::shared_ptr<MemoryEndPoint> endPoint;
    std::unique_ptr<RemotingSession> session;
};
} // namespace

TEST_F(ClientContextTest, ResponseHeaderThatDoesNotAnswerTheRequestIsAProtocolViolation)
{
    struct Case
    {
        std::uint16_t provider, service, method;
        const char* text;
    };
    const Case cases[] = {
        {9, Service, Method, "Invalid response header of service invocation: invalid service provider handle"},
        {Provider, 9, Method, "Invalid response header of service invocation: invalid service handle"},
        {Provider, Service, 9, "Invalid response header of service invocation: invalid method handle"},
    };
    for (const Case& c : cases)
    {
        RemotingClientContext context(SessionReading(ResponseHeader(3, Method)));
        EXPECT_FALSE(context.BeginServiceInvocationResponse(c.provider, c.service, c.method)) << c.text;
        EXPECT_EQ(context.errorInfo.errorValue, RemotingErrorCode::ProtocolViolation) << c.text;
        EXPECT_STREQ(context.errorInfo.message, c.text);
    }
}

TEST_F(ClientContextTest, ErrorResponseAnswersTrueWithTheServersCodeAndDetail)
{
    Bytes withMessage = Encode(true, 4, [](BinaryWriter2& writer) {
        writer.WriteError(true, RemotingContext::ErrorCategory, 0x20000003u, "too long");
    });
    RemotingClientContext context(SessionReading(withMessage));
    ASSERT_TRUE(context.BeginServiceInvocationResponse(0, 0, 0));
    EXPECT_EQ(context.errorInfo.errorCode, 0x20000003);
    EXPECT_EQ(context.errorInfo.errorValue, 0);
    EXPECT_STREQ(context.errorInfo.message, "too long");
    EXPECT_STREQ(context.errorInfo.category, "ZorlErrors");
    EXPECT_EQ(context.GetEffectiveErrorCode(), 0x20000003);

    Bytes withValue = Encode(true, 4, [](BinaryWriter2& writer) {
        writer.WriteError(true, RemotingContext::ErrorCategory, 0x20000003u, 0x1234u);
    });
    RemotingClientContext detailed(SessionReading(withValue));
    ASSERT_TRUE(detailed.BeginServiceInvocationResponse(0, 0, 0));
    EXPECT_EQ(detailed.errorInfo.errorValue, 0x1234);
    EXPECT_EQ(detailed.GetEffectiveErrorCode(), 0x1234);
}

TEST_F(ClientContextTest, ExceptionValueInPlaceOfAResultEndsTheInvocationWithItsCodeAndMessage)
{
    Bytes exception = Encode(true, 4, [](BinaryWriter2& writer) {
        writer.WriteException(true, 0x2000000fu, "marshalled wrongly");
    });
    RemotingClientContext context(SessionReading(Join(ResponseHeader(3, Method), exception)));
    ASSERT_TRUE(context.BeginServiceInvocationResponse(Provider, Service, Method));
    EXPECT_FALSE(context.HasError());
    std::int32_t code = context.Run([&] {
        context.reader.ReadTag(static_cast<std::uint8_t>(RscType::Int32));
        context.reader.ReadUint32(true);
    });
    EXPECT_EQ(code, 0x2000000f);
    EXPECT_EQ(context.errorInfo.errorValue, 0x2000000f);
    EXPECT_STREQ(context.errorInfo.message, "marshalled wrongly");
    // The rest of the response was skipped with it.
    EXPECT_EQ(endPoint->stream.Remaining(), 0u);
}

TEST_F(ClientContextTest, MissingEndOfResponseIsReported)
{
    Bytes results = Encode(true, 4, [](BinaryWriter2& writer) {
        writer.WriteTag(static_cast<std::uint8_t>(RscType::Int32));
        writer.WriteUint32(42, true);
    });
    // The peer closes where the end tag should be.
    RemotingClientContext context(SessionReading(Join(ResponseHeader(3, Method), results)));
    ASSERT_TRUE(context.BeginServiceInvocationResponse(Provider, Service, Method));
    std::uint32_t value = 0;
    ASSERT_EQ(context.Run([&] {
        context.reader.ReadTag(static_cast<std::uint8_t>(RscType::Int32));
        value = context.reader.ReadUint32(true);
    }), 0);
    EXPECT_EQ(value, 42u);
    EXPECT_FALSE(context.EndServiceInvocationResponse());
    EXPECT_EQ(context.errorInfo.errorValue, RemotingErrorCode::ProtocolViolation);
    EXPECT_STREQ(context.errorInfo.message,
        "Could not read response end of service invocation: missing datagram end tag");
}

TEST_F(ClientContextTest, AuthenticatedSessionSendsEveryRequestWithItsToken)
{
    RemotingSession& session = SessionReading({});
    session.SetSecurityToken(0xA1B2C3D4u);
    RemotingClientContext context(session);
    ASSERT_TRUE(context.BeginServiceInvocationRequest(Provider, Service, Method));
    ASSERT_TRUE(context.EndServiceInvocationRequest());
    Bytes sent = endPoint->stream.Sent();
    ASSERT_EQ(sent.size(), 16u + 4 + 1);
    EXPECT_EQ(sent[0], 4);    // version
    EXPECT_EQ(sent[1], 0x08); // the token flag, no other flag
    EXPECT_EQ(sent[2], 2);    // InvokeService
    EXPECT_EQ(sent[4], 4);    // extensionLength: the token
    EXPECT_EQ((Bytes(sent.begin() + 16, sent.begin() + 20)), (Bytes{0xD4, 0xC3, 0xB2, 0xA1}));
    EXPECT_EQ(sent[20], 0xFF); // end tag
}

TEST_F(ClientContextTest, FailedWritesAndReadsAreRecordedNotThrown)
{
    RemotingClientContext refused(SessionReading({}));
    endPoint->stream.refuseSends = true;
    ASSERT_TRUE(refused.BeginServiceInvocationRequest(Provider, Service, Method));
    EXPECT_FALSE(refused.EndServiceInvocationRequest());
    EXPECT_NE(refused.errorInfo.errorValue, 0);
    EXPECT_STREQ(refused.errorInfo.message, "Could not flush header data.");

    // The peer closed before answering.
    RemotingClientContext unanswered(SessionReading({}));
    EXPECT_FALSE(unanswered.ReadHeader());
    EXPECT_EQ(unanswered.errorInfo.errorValue, RemotingErrorCode::ConnectionClosed);

    // A header whose checksum does not add up.
    Bytes broken = ResponseHeader(3, Method);
    broken[2] ^= 0x01;
    RemotingClientContext corrupt(SessionReading(broken));
    EXPECT_FALSE(corrupt.ReadHeader());
    EXPECT_EQ(corrupt.errorInfo.errorValue, RemotingErrorCode::ChecksumError);
}
