#include "CommonRemoting/CRemotingServiceProviderBase.hpp"
#include "CommonRemoting/CTestServiceProvider.hpp"
#include "CommonRemoting/CCommonRemotingTestService.hpp"
#include "CommonRemoting/CDataMarshallingTestService.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"
#include "CommonRemoting/Tests/DispatchTestSupport.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace CommonRemoting;
using namespace CommonRemoting::Tests;

namespace
{
const std::string MarshallingService = CDataMarshallingTestService::ServiceName;

class RequestDispatchTest : public RemotingLogTestBase
{
protected:
    // Serves the requests on a fresh session; the bytes the server sent.
    Bytes Exchange(const Bytes& requests)
    {
        RemotingServerSession& session = chain->Open(requests);
        DispatchChain::Serve(session);
        return chain->endPoints.back()->stream.Sent();
    }

    bool Logged(const std::string& line) const
    {
        auto messages = RemotingMessages();
        return std::find(messages.begin(), messages.end(), line) != messages.end();
    }

    // The test provider under handle 3, as the first provider of a new broker.
    void RegisterTestProvider() { ASSERT_EQ(chain->broker->AddServiceProvider(new CTestServiceProvider()), 3); }

    void SetUp() override
    {
        RemotingLogTestBase::SetUp();
        // The chain's mutexes need the framework that the base sets up.
        chain = std::make_unique<DispatchChain>();
    }
    void TearDown() override
    {
        chain.reset();
        RemotingLogTestBase::TearDown();
    }

    std::unique_ptr<DispatchChain> chain;
};

struct CountingHandler
{
    static bool Handle(void* context, RemotingServerContext& serverContext)
    {
        auto* self = static_cast<CountingHandler*>(context);
        ++self->calls;
        self->command = serverContext.header.command;
        // The IPC broker's handlers read their requests themselves.
        serverContext.reader.Skip(serverContext.header.dataLength);
        return self->verdict;
    }
    int calls = 0;
    std::uint16_t command = 0;
    bool verdict = true;
};
} // namespace

TEST_F(RequestDispatchTest, ConnectAnswersTheNegotiatedFlagsByteForByte)
{
    // Tagging and datagramming asked: the answer grants tagging only.
    Bytes response = Exchange(HeaderBytes({0xC004, 7}));
    // 04 40: version 4 with bit 14; 08 00: command 8; checksum ~(0x4004 + 8) = 0xBFF3.
    EXPECT_EQ(response, (Bytes{0x04, 0x40, 0x08, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF3, 0xBF}));
    EXPECT_TRUE(chain->sessions.back()->HasDataTagging());
    EXPECT_FALSE(chain->sessions.back()->IsDatagramming());
    EXPECT_TRUE(Logged("Remote client connected, connectionId = 00001234"));
}

TEST_F(RequestDispatchTest, ConnectAndDisconnectAreServedWhateverTheVersion)
{
    // Version 7: the answer carries 4, and the session goes on.
    Bytes response = Exchange(Concat({ConnectRequest(false, 7), GetServiceProviderRequest("none", 4)}));
    Bytes expected = Concat({HeaderBytes({4, 8}), HeaderBytes(ResponseWords({4, 13, 5}, 14))});
    EXPECT_EQ(response, expected);

    Bytes goodbye = Exchange(Concat({HeaderBytes({9, 9}), GetServiceProviderRequest("after")}));
    EXPECT_EQ(goodbye, HeaderBytes({4, 10})) << "nothing is served after a disconnect";
    EXPECT_TRUE(chain->sessions.back()->IsClosed());
    EXPECT_TRUE(Logged("Remote client disconnects explicitly, connectionId = 00001234"));
}

TEST_F(RequestDispatchTest, NamesResolveToHandlesOfTheSessionAndTheBroker)
{
    RegisterTestProvider();
    Bytes requests = Concat({
        GetServiceProviderRequest("Test"),
        GetServiceProviderRequest("Unknown"),
        GetServiceHandlesRequest("Test", MarshallingService),
        GetServiceExtRequest(3, MarshallingService),
        GetServiceExtRequest(3, "No.Such.Service"),
        GetServiceExtRequest(9, "No.Such.Service"),
        GetServiceHandlesRequest("Test", "No.Such.Service"),
        GetServiceHandlesRequest("Nobody", "No.Such.Service"),
        GetServiceHandlesRequest("Test", CCommonRemotingTestService::ServiceName),
    });
    Bytes response = Exchange(requests);

    // The handles travel in the header words: provider 3, service 1 for the
    // first service of the session, the same again when asked a second time.
    HeaderWords handles{4, 16, 0, 1, 0, 3};
    HeaderWords ext{4, 12, 0, 1, 0, 3};
    HeaderWords extUnknown{4, 12, 0, 0, 0, 3};
    HeaderWords extOtherProvider{4, 12, 0, 0, 0, 9};
    HeaderWords handlesUnknown{4, 16, 0, 0, 0, 3};
    HeaderWords handlesNobody{4, 16, 0, 0, 0, 0};
    HeaderWords secondService{4, 16, 0, 2, 0, 3};
    Bytes expected = Concat({HeaderBytes({4, 14, 0, 3}), HeaderBytes({4, 14, 0, 0}), HeaderBytes(handles), HeaderBytes(ext),
        HeaderBytes(extUnknown), HeaderBytes(extOtherProvider), HeaderBytes(handlesUnknown),
        HeaderBytes(handlesNobody), HeaderBytes(secondService)});
    EXPECT_EQ(response, expected);
    EXPECT_EQ(chain->sessions.back()->GetServiceInfos().size(), 2u) << "one instance per service and session";
    EXPECT_TRUE(Logged("Unknown service requested: 'No.Such.Service'"));
}

TEST_F(RequestDispatchTest, GetServiceAsksTheDefaultProvider)
{
    auto* provider = new CTestServiceProvider();
    chain->broker->SetDefaultServiceProvider(provider);
    Bytes response = Exchange(Concat({GetServiceRequest(MarshallingService), GetServiceRequest(MarshallingService),
        GetServiceRequest("No.Such.Service")}));
    EXPECT_EQ(response, Concat({HeaderBytes({4, 1, 0, 1}), HeaderBytes({4, 1, 0, 1}), HeaderBytes({4, 1, 0, 0})}));
}

TEST_F(RequestDispatchTest, VersionDetectionWithoutDefaultProviderIsAnsweredQuietly)
{
    Bytes response = Exchange(Concat({GetServiceRequest("RemotingVersionDetectionService"), GetServiceRequest("Other")}));
    EXPECT_EQ(response, Concat({HeaderBytes({4, 1}), HeaderBytes({4, 1})}));
    EXPECT_FALSE(Logged("Invalid service RemotingVersionDetectionService requested"));
    EXPECT_TRUE(Logged("Invalid service Other requested"));
}

TEST_F(RequestDispatchTest, TooLongNameIsRefusedAndTheNextRequestServed)
{
    Bytes response =
        Exchange(Concat({GetServiceRequest(std::string(127, 'n')), GetServiceProviderRequest("after")}));
    HeaderWords request{4, 0, 128};
    EXPECT_EQ(response, Concat({HeaderBytes(ResponseWords(request, 4)),
                            Bytes(ErrorBody(false, RemotingErrorCode::NameTooLong, "Service name too long")),
                            HeaderBytes({4, 14})}));
}

TEST_F(RequestDispatchTest, UnknownCommandSkipsExactlyWhatItCarried)
{
    // Seven data bytes that look like a header must not be taken for the next request.
    HeaderWords unknown{0x4004, 20, 7};
    Bytes request = Concat({ConnectRequest(true), HeaderBytes(unknown), Bytes{0x0F, 0, 0, 0, 0, 0, 0},
        GetServiceProviderRequest("after", 0x4004)});
    Bytes response = Exchange(request);
    EXPECT_EQ(response, Concat({HeaderBytes({0x4004, 8}), HeaderBytes(ResponseWords(unknown, 4)),
                            ErrorBody(true, RemotingErrorCode::UnknownCommand, "Invalid command ID in remoting header"),
                            HeaderBytes({0x4004, 14})}));
    EXPECT_TRUE(Logged("Invalid command ID (20)"));
}

TEST_F(RequestDispatchTest, RegisteredHandlersServeOnlyFurtherCommands)
{
    CountingHandler first;
    CountingHandler second;
    EXPECT_TRUE(chain->brokerSink->AddCommandHandler(RemotingCommand::IpcRegisterApplication, &first, &CountingHandler::Handle));
    EXPECT_FALSE(chain->brokerSink->AddCommandHandler(RemotingCommand::IpcRegisterApplication, &second, &CountingHandler::Handle));
    EXPECT_TRUE(chain->brokerSink->AddCommandHandler(RemotingCommand::GetServiceProvider, &second, &CountingHandler::Handle));

    Bytes response = Exchange(Concat({HeaderBytes({4, 72, 2}), Bytes{1, 2}, GetServiceProviderRequest("x")}));
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.command, 72);
    EXPECT_EQ(second.calls, 0) << "built-in commands cannot be taken over";
    EXPECT_EQ(response, HeaderBytes({4, 14}));
}

TEST_F(RequestDispatchTest, HandlerVerdictEndsTheConnection)
{
    CountingHandler handler;
    handler.verdict = false;
    chain->brokerSink->AddCommandHandler(RemotingCommand::IpcGetServiceInfo, &handler, &CountingHandler::Handle);
    Bytes response = Exchange(Concat({HeaderBytes({4, 66}), GetServiceProviderRequest("after")}));
    EXPECT_EQ(handler.calls, 1);
    EXPECT_TRUE(response.empty());
}

TEST_F(RequestDispatchTest, TooNewVersionIsRefusedByCommand)
{
    // GetService of version 5: the old error form, and the connection stays.
    HeaderWords newGetService{5, 0, 4};
    Bytes response = Exchange(Concat({HeaderBytes(newGetService), NameBytes("abc"), GetServiceProviderRequest("x")}));
    // Version 1, command 4, dataLength 4, the handles of the request; then the raw code.
    HeaderWords oldError{1, 4, 4};
    EXPECT_EQ(response, Concat({HeaderBytes(oldError), Le32(RemotingErrorCode::UnsupportedVersion),
                            HeaderBytes({4, 14})}));
    EXPECT_TRUE(Logged("Illegal remoting version (5) of request"));

    // Any other command of version 5 ends the connection unanswered.
    Bytes closed = Exchange(Concat({HeaderBytes({5, 2, 0, 1, 1, 1}), GetServiceProviderRequest("x")}));
    EXPECT_TRUE(closed.empty());
    EXPECT_TRUE(chain->sessions.back()->IsClosed());
}

TEST_F(RequestDispatchTest, TooNewVersionOnDatagramConnectionAbortsOnlyTheRequest)
{
    // One datagram of the refused request, then one of the next.
    auto frame = [](const Bytes& message) { return Concat({Le32(static_cast<std::uint32_t>(message.size())), message, Le32(0xFFFFFFFF)}); };
    Bytes requests = Concat({frame(Concat({HeaderBytes({5, 13, 2}), NameBytes("x")})), frame(GetServiceProviderRequest("y"))});
    RemotingServerSession& session = chain->Open(requests);
    session.SetDatagramming(true);
    DispatchChain::Serve(session);
    Bytes sent = chain->endPoints.back()->stream.Sent();
    HeaderWords refused{5, 13, 2};
    Bytes error = Concat({HeaderBytes(ResponseWords(refused, 4)), ErrorBody(false, RemotingErrorCode::UnsupportedVersion, nullptr)});
    EXPECT_EQ(sent, Concat({frame(error), frame(HeaderBytes({4, 14}))}));
}

TEST_F(RequestDispatchTest, BrokenHeaderIsAnsweredAndEndsTheConnection)
{
    Bytes bad = GetServiceProviderRequest("x");
    bad[14] ^= 0x01;
    Bytes response = Exchange(Concat({bad, GetServiceProviderRequest("after")}));
    ASSERT_GE(response.size(), 16u);
    EXPECT_EQ(response[2], 4);
    Bytes body(response.begin() + 16, response.end());
    EXPECT_EQ(body, ErrorBody(false, RemotingErrorCode::ChecksumError, "Reading remoting header failed"));
    EXPECT_TRUE(chain->sessions.back()->IsClosed());
    EXPECT_TRUE(Logged("Reading of remoting header failed, connectionId=00001234, errorCode=40000005"));
}

TEST_F(RequestDispatchTest, InvocationReachesTheSelectedServiceByMethodNumber)
{
    RegisterTestProvider();
    // SimpleArgumentTest (19) with 21: tag 8 and 42, then the end tag.
    Bytes requests = Concat({ConnectRequest(true), GetServiceHandlesRequest("Test", MarshallingService, 0x4004),
        InvokeRequest(3, 1, 19, Concat({Bytes{8}, Le32(21)})), InvokeRequest(3, 1, 19, Concat({Bytes{8}, Le32(5)}))});
    Bytes response = Exchange(requests);
    HeaderWords invoke{0x4004, 2, 0, 1, 19, 3};
    Bytes answer = Concat({HeaderBytes(ResponseWords(invoke, 3)), Bytes{8}, Le32(42), Bytes{0xFF}});
    Bytes answer2 = Concat({HeaderBytes(ResponseWords(invoke, 3)), Bytes{8}, Le32(10), Bytes{0xFF}});
    EXPECT_EQ(response, Concat({HeaderBytes({0x4004, 8}), HeaderBytes({0x4004, 16, 0, 1, 0, 3}), answer, answer2}));
}

TEST_F(RequestDispatchTest, InvocationOfUnknownHandlesClosesThePlainServersConnection)
{
    RegisterTestProvider();
    Bytes response = Exchange(Concat({ConnectRequest(true), InvokeRequest(3, 1, 19, Concat({Bytes{8}, Le32(21)})),
        GetServiceProviderRequest("Test", 0x4004)}));
    EXPECT_EQ(response, HeaderBytes({0x4004, 8}));
    EXPECT_TRUE(chain->sessions.back()->IsClosed());
    EXPECT_TRUE(Logged("Connection is closed by processing request, connectionId=00001234"));
}

TEST_F(RequestDispatchTest, RequestDatagramLongerThanItsValuesEndsTheConnection)
{
    RegisterTestProvider();
    RemotingServerSession& session = chain->Open({});
    session.SetDataTagging(true);
    session.SetDatagramming(true);
    CRemotingServiceProviderBase* provider = chain->broker->GetServiceProvider("Test");
    ASSERT_NE(provider->GetServiceInfoInternal(MarshallingService.c_str(), session), nullptr);
    // The end tag, then one byte more in the same datagram.
    Bytes message = Concat({InvokeRequest(3, 1, 19, Concat({Bytes{8}, Le32(1)})), Bytes{0x00}});
    chain->endPoints.back()->stream.input = Concat({Le32(static_cast<std::uint32_t>(message.size())), message, Le32(0xFFFFFFFF)});
    DispatchChain::Serve(session);
    EXPECT_TRUE(session.IsClosed());
    EXPECT_TRUE(Logged("RemotingContext::AbortConnection(): connectionID=00001234, errorCode=40000007"));
}
