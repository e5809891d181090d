// How failures of a remote call reach the caller over a real loopback
// connection, and how the client gets back into step afterwards.
#include "Kiv/System/Rsc/Tests/RoundTrip/RoundTripTestSupport.hpp"

#include "Kiv/System/Rsc/Services/IRscReadEnumerator.hpp"
#include "Kiv/System/Rsc/Services/IRscWriteEnumerator.hpp"
#include "Kiv/System/Rsc/Services/RscException.hpp"

#include <stdexcept>
#include <string>
#include <vector>

namespace Kiv::System::Rsc::Tests::RoundTrip
{
namespace
{

using Services::IRscReadEnumerator;
using Services::IRscWriteEnumerator;

constexpr const char* ServiceName = "Kiv.System.Rsc.Tests.RoundTrip.IRoundTripService";
constexpr int FailMethod = 20;

class RemoteErrorsTest : public RoundTripFixture
{
protected:
    // The messages the stub adapter logged at level Error.
    std::vector<std::string> AdapterErrors() const
    {
        std::vector<std::string> messages;
        for (const auto& entry : this->recorder->GetEntries())
        {
            if (entry.loggerName == "Kiv.System.Rsc.Internal.Remoting.RscServiceStubAdapter" && entry.levelName == "ERROR")
            {
                messages.push_back(entry.message);
            }
        }
        return messages;
    }

    static std::string Logged(const std::string& text)
    {
        return "Exception occurs while invoking service method '" + std::string(ServiceName) + ":" +
               std::to_string(FailMethod) + "': " + text;
    }
};

TEST_F(RemoteErrorsTest, ExceptionsOfTheSystemsFamilyAnswerTheCallAndKeepTheConnection)
{
    struct Case
    {
        RoundTripServiceImpl::FailKind kind;
        std::uint32_t code;
    };
    const Case cases[] = {
        {RoundTripServiceImpl::InvalidOperation, 0x2000000A},
        {RoundTripServiceImpl::RscError, RoundTripServiceImpl::OwnErrorCode},
        {RoundTripServiceImpl::NotAuthorized, 0x4000000B},
    };
    RoundTripServiceImpl* implementation = &Implementation();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        const std::string text = "refused " + std::to_string(c.kind);
        RaisedRscError raised = RscErrorOf([&] { Service().Fail(c.kind, text.c_str()); });
        EXPECT_EQ(raised.code, c.code);
        EXPECT_EQ(raised.message, text);
        // The next call on the same proxy is served on the same connection.
        EXPECT_EQ(Service().Fail(RoundTripServiceImpl::Nothing, ""), 0);
    }
    EXPECT_EQ(this->client->GetReconnectCount(), 0u);
    EXPECT_EQ(RoundTripServiceImpl::Latest(), implementation);
    EXPECT_EQ(AdapterErrors().size(), 3u);
}

// Regression: the text of a standard exception, which ends the connection,
// must still reach the server's log.
TEST_F(RemoteErrorsTest, StandardExceptionClosesTheConnectionLogsItsTextAndTheNextCallReconnects)
{
    RaisedRscError raised = RscErrorOf([&] { Service().Fail(RoundTripServiceImpl::StandardException, "disk on fire"); });
    EXPECT_EQ(raised.code, 0x2000000Au);
    EXPECT_EQ(AdapterErrors(), (std::vector<std::string>{Logged("disk on fire")}));
    ASSERT_TRUE(WaitUntilServerClosedConnections());

    EXPECT_TRUE(Service().Both(true, false));
    EXPECT_EQ(this->client->GetReconnectCount(), 1u);
    EXPECT_TRUE(this->client->IsConnected());
}

TEST_F(RemoteErrorsTest, TransportAndUnknownExceptionsCloseTheConnectionToo)
{
    RaisedRscError remoting = RscErrorOf([&] { Service().Fail(RoundTripServiceImpl::Remoting, "socket gone"); });
    EXPECT_EQ(remoting.code, 0x40001004u);
    ASSERT_TRUE(WaitUntilServerClosedConnections());
    EXPECT_EQ(Service().Fail(RoundTripServiceImpl::Nothing, ""), 0);

    RaisedRscError unknown = RscErrorOf([&] { Service().Fail(RoundTripServiceImpl::Unknown, ""); });
    EXPECT_EQ(unknown.code, 0x2000000Au);
    EXPECT_EQ(unknown.message, "Internal error in service method occurs.");
    ASSERT_TRUE(WaitUntilServerClosedConnections());
    EXPECT_EQ(Service().Fail(RoundTripServiceImpl::Nothing, ""), 0);
    EXPECT_EQ(this->client->GetReconnectCount(), 2u);
    const auto errors = AdapterErrors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("socket gone"), std::string::npos);
    EXPECT_EQ(errors[1], "Unspecified exception occurs while invoking service method '" + std::string(ServiceName) +
                             ":" + std::to_string(FailMethod) + "'");
}

// Regression: service handles are numbered per session; after one proxy's
// call reconnected the client, another proxy kept the handle of the old
// session, which on the new one named the first proxy's service.
TEST_F(RemoteErrorsTest, TwoProxiesOnOneClientBothStillWorkAfterAReconnect)
{
    std::unique_ptr<PlainServiceProxy> plain =
        MakeProxy<PlainServiceProxy>(PlainServiceProxyFactory::GetInstance(), *this->client);
    const std::uint16_t roundTripHandle = this->proxy->GetServiceHandle();
    EXPECT_NE(plain->GetServiceHandle(), roundTripHandle);

    RscErrorOf([&] { Service().Fail(RoundTripServiceImpl::StandardException, "drop it"); });
    ASSERT_TRUE(WaitUntilServerClosedConnections());
    // The plain proxy reconnects first: on the new session its service gets
    // the handle the round-trip service had.
    EXPECT_EQ(plain->Twice(4), 8);
    EXPECT_EQ(plain->GetServiceHandle(), roundTripHandle);
    EXPECT_EQ(plain->GetServiceHandleReconnectCount(), 1u);

    EXPECT_EQ(Service().NextColor(Color::Blue), Color::Red);
    EXPECT_NE(this->proxy->GetServiceHandle(), roundTripHandle);
    EXPECT_EQ(this->proxy->GetServiceHandleReconnectCount(), 1u);
    EXPECT_EQ(plain->Twice(5), 10);
    EXPECT_EQ(this->client->GetReconnectCount(), 1u);
}

TEST_F(RemoteErrorsTest, CallOnADroppedConnectionReconnectsOnceAndRefreshesTheHandle)
{
    this->client->Close(false);
    EXPECT_FALSE(this->client->IsConnected());
    Service().Ping();
    EXPECT_EQ(Implementation().calls, 1);
    EXPECT_EQ(this->client->GetReconnectCount(), 1u);
    EXPECT_EQ(this->proxy->GetServiceHandleReconnectCount(), 1u);
    Service().Ping();
    EXPECT_EQ(this->client->GetReconnectCount(), 1u);
}

// Regression: a call left while its request was being written or its answer
// read (here by the caller's own enumerator) left bytes on the shared
// connection, which the next call sent or read as its own.
TEST_F(RemoteErrorsTest, CallLeftHalfWayDoesNotLeaveBytesForTheNextCall)
{
    struct Case
    {
        const char* name;
        bool failWhileWriting;
    };
    for (const Case c : {Case{"request", true}, Case{"response", false}})
    {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(Service().RunningTotals(
                         [&](IRscWriteEnumerator<std::int32_t>& values) {
                             values.BeginWrite(3);
                             values.WriteNext(1);
                             if (c.failWhileWriting)
                             {
                                 throw std::runtime_error("caller gave up");
                             }
                             values.WriteNext(2);
                             values.WriteNext(3);
                             values.EndWrite();
                         },
                         [](IRscReadEnumerator<std::int64_t>& totals) {
                             totals.BeginRead();
                             std::int64_t total = 0;
                             totals.ReadNext(total);
                             throw std::runtime_error("caller gave up");
                         }),
            std::runtime_error);
        EXPECT_EQ(Service().Reverse({1, 2}), (std::vector<std::int32_t>{2, 1}));
        EXPECT_EQ(Service().NextColor(Color::Red), Color::Green);
    }
}

} // namespace
} // namespace Kiv::System::Rsc::Tests::RoundTrip
