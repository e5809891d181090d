#include "CommonRemoting/CCommonRemotingTestService.hpp"
#include "CommonRemoting/CDataMarshallingTestService.hpp"
#include "CommonRemoting/CTestServiceProvider.hpp"
#include "CommonRemoting/DemoServiceFactory.hpp"
#include "CommonRemoting/IDemoService.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingServiceProvider.hpp"
#include "CommonRemoting/Tests/DispatchTestSupport.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>

using namespace CommonRemoting;
using namespace CommonRemoting::Tests;

namespace
{
using Common = CCommonRemotingTestService;
using Marshalling = CDataMarshallingTestService;

constexpr std::uint16_t TestProvider = 3;
constexpr std::uint16_t CommonHandle = 1;
constexpr std::uint16_t MarshallingHandle = 2;

// The pattern bytes from first, count of them.
Bytes Pattern(std::uint32_t count, std::uint32_t first = 0)
{
    Bytes bytes(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        bytes[i] = static_cast<std::uint8_t>(first + i);
    }
    return bytes;
}

// One response, read the way a client reads it.
struct Response
{
    Response(const Bytes& bytes, bool tagging) : stream(bytes), context(stream, nullptr, tagging, true)
    {
        int error = 0;
        EXPECT_TRUE(header.Read(context.reader, error));
        context.header = header;
    }
    std::uint32_t Int32()
    {
        context.reader.ReadTag(8);
        return context.reader.ReadUint32(true);
    }
    Bytes Rest() { return RestOf(context.reader); }

    MemoryTransportStream stream;
    StreamContext context;
    RemotingHeader header;
};

class TestServicesTest : public RemotingLogTestBase
{
protected:
    void SetUp() override
    {
        RemotingLogTestBase::SetUp();
        chain = std::make_unique<DispatchChain>();
        ASSERT_EQ(chain->broker->AddServiceProvider(new CTestServiceProvider()), TestProvider);
    }
    void TearDown() override
    {
        chain.reset();
        RemotingLogTestBase::TearDown();
    }

    // A session that holds both test services (handles 1 and 2) and has
    // negotiated the mode; it serves the requests and closes at their end.
    Bytes Serve(const Bytes& requests, bool tagging = true)
    {
        RemotingServerSession& session = chain->Open({});
        session.SetDataTagging(tagging);
        CRemotingServiceProviderBase* provider = chain->broker->GetServiceProvider(TestProvider);
        EXPECT_EQ(provider->GetServiceInfoInternal(Common::ServiceName, session)->serviceHandle, CommonHandle);
        EXPECT_EQ(provider->GetServiceInfoInternal(Marshalling::ServiceName, session)->serviceHandle,
            MarshallingHandle);
        chain->endPoints.back()->stream.input = requests;
        DispatchChain::Serve(session);
        return chain->endPoints.back()->stream.Sent();
    }
    RemotingServerSession& LastSession() { return *chain->sessions.back(); }

    static Bytes Call(std::uint16_t service, int method, const Bytes& arguments, bool tagging = true,
        std::uint16_t version = 4)
    {
        return InvokeRequest(TestProvider, service, static_cast<std::uint16_t>(method), arguments, tagging, version);
    }
    // The answer header of a call and, for an error, the error body.
    static Bytes Confirmation(std::uint16_t service, int method, bool tagging = true, std::uint16_t version = 4)
    {
        HeaderWords request{static_cast<std::uint16_t>(version | (tagging ? 0x4000 : 0)), 2, 0, service,
            static_cast<std::uint16_t>(method), TestProvider};
        return HeaderBytes(ResponseWords(request, 3));
    }
    static Bytes Error(std::uint16_t service, int method, std::uint32_t code, const char* message, bool tagging = true)
    {
        HeaderWords request{static_cast<std::uint16_t>(4 | (tagging ? 0x4000 : 0)), 2, 0, service,
            static_cast<std::uint16_t>(method), TestProvider};
        return Concat({HeaderBytes(ResponseWords(request, 4)), ErrorBody(tagging, code, message)});
    }
    // A call that a correct answer follows: the connection is still usable.
    static Bytes Probe() { return Call(MarshallingHandle, Marshalling::SimpleArgumentTest, Concat({{8}, Le32(1)})); }
    static Bytes ProbeAnswer()
    {
        return Concat({Confirmation(MarshallingHandle, Marshalling::SimpleArgumentTest), {8}, Le32(2), {0xFF}});
    }

    std::unique_ptr<DispatchChain> chain;
};

Bytes Flag(bool on)
{
    return {2, static_cast<std::uint8_t>(on ? 1 : 0)};
}

Bytes Int32(std::uint32_t value)
{
    return Concat({{8}, Le32(value)});
}

Bytes Int32Of(bool tagging, std::uint32_t value)
{
    return tagging ? Int32(value) : Le32(value);
}
} // namespace

TEST_F(TestServicesTest, ReadArrayRunsThePatternAcrossTheByteBoundary)
{
    Bytes response = Serve(Call(CommonHandle, Common::ReadArrayTest, Concat({Flag(true), Int32(300)})));
    Bytes expected = Concat({Confirmation(CommonHandle, Common::ReadArrayTest), Le32(300)});
    for (std::uint32_t i = 0; i < 300; ++i)
    {
        expected.push_back(5);
        expected.push_back(static_cast<std::uint8_t>(i));
    }
    expected.push_back(0xFF);
    EXPECT_EQ(response, expected);
    EXPECT_EQ(expected[16 + 4 + 2 * 256 + 1], 0) << "byte 256 starts again at 0";
}

TEST_F(TestServicesTest, WriteArrayChecksEveryByte)
{
    Bytes good = Concat({Flag(true), Le32(65), Pattern(65)});
    Bytes lastWrong = good;
    lastWrong.back() ^= 0x55;
    // A wrong byte early in the array: the untagged rest is dropped with it.
    Bytes earlyWrong = good;
    earlyWrong[2 + 4 + 3] = 0xFF;
    Bytes response = Serve(Concat({Call(CommonHandle, Common::WriteArrayTest, good),
        Call(CommonHandle, Common::WriteArrayTest, lastWrong), Call(CommonHandle, Common::WriteArrayTest, earlyWrong),
        Probe()}));
    Bytes refused = Error(CommonHandle, Common::WriteArrayTest, RemotingErrorCode::InvalidArgument, nullptr);
    EXPECT_EQ(response,
        Concat({Confirmation(CommonHandle, Common::WriteArrayTest), Int32(65), {0xFF}, refused, refused, ProbeAnswer()}));
}

TEST_F(TestServicesTest, AbortsEndTheRequestOrTheConnection)
{
    // Only 2 of the 5 array bytes are taken: the rest must not be read as values.
    Bytes abortRequest = Call(CommonHandle, Common::AbortRequestTest, Concat({{9}, Le32(2), Le32(5), Pattern(5)}));
    Bytes abortConnection =
        Call(CommonHandle, Common::AbortConnectionTest, Concat({Flag(true), {9}, Le32(3), Le32(3), Pattern(3)}));
    Bytes response = Serve(Concat({abortRequest, Probe(), abortConnection, Probe()}));
    EXPECT_EQ(response,
        Concat({Error(CommonHandle, Common::AbortRequestTest, RemotingErrorCode::ClosedByTestService, nullptr),
            ProbeAnswer(),
            Error(CommonHandle, Common::AbortConnectionTest, RemotingErrorCode::ClosedByTestService,
                "Connection was closed")}));
    EXPECT_TRUE(LastSession().IsClosed());
}

TEST_F(TestServicesTest, UnknownMethodIsRefusedAndTheConnectionStays)
{
    Bytes response = Serve(Concat({Call(CommonHandle, 99, {}), Call(MarshallingHandle, 0, {}), Probe()}));
    EXPECT_EQ(response, Concat({Error(CommonHandle, 99, RemotingErrorCode::UnknownMethod, nullptr),
                            Error(MarshallingHandle, 0, RemotingErrorCode::UnknownMethod, nullptr), ProbeAnswer()}));
}

TEST_F(TestServicesTest, StreamsComeInPiecesThatContinueThePattern)
{
    Bytes unseekable = Serve(Call(MarshallingHandle, Marshalling::GetStreamTest, Concat({Int32(25000), Flag(false)})));
    Bytes expected = Concat({Confirmation(MarshallingHandle, Marshalling::GetStreamTest), {34}, Le32(10240),
        Le32(10240), Pattern(10240), Le32(10240), Pattern(10240, 10240), Le32(4520), Pattern(4520, 20480),
        Le32(0xFFFFFFFF), {0xFF}});
    EXPECT_EQ(unseekable, expected);

    Bytes seekable = Serve(Call(MarshallingHandle, Marshalling::ReadStreamTest, Concat({Int32(300), Flag(true)})));
    EXPECT_EQ(seekable, Concat({Confirmation(MarshallingHandle, Marshalling::ReadStreamTest), {34}, Le32(300),
                            Le32(300), Pattern(300), Le32(0xFFFFFFFF), {0xFF}}));

    Bytes empty = Serve(Call(MarshallingHandle, Marshalling::GetStreamTest, Concat({Int32(0xFFFFFFF6), Flag(false)})));
    EXPECT_EQ(empty, Concat({Confirmation(MarshallingHandle, Marshalling::GetStreamTest), {34}, Le32(10240),
                         Le32(0xFFFFFFFF), {0xFF}}));
}

TEST_F(TestServicesTest, WrittenStreamIsCheckedAcrossChunks)
{
    Bytes good = Concat({{34}, Le32(600), Le32(256), Pattern(256), Le32(344), Pattern(344, 256), Le32(0xFFFFFFFF)});
    Bytes bad = good;
    bad[9 + 256 + 4 + 10] ^= 1;
    Bytes response = Serve(Concat({Call(MarshallingHandle, Marshalling::WriteStreamTest, good),
        Call(MarshallingHandle, Marshalling::WriteStreamTest, bad), Probe()}));
    EXPECT_EQ(response,
        Concat({Confirmation(MarshallingHandle, Marshalling::WriteStreamTest), Int32(600), {0xFF},
            Error(MarshallingHandle, Marshalling::WriteStreamTest, RemotingErrorCode::UnexpectedData,
                "Stream data was not marshalled correctly"),
            ProbeAnswer()}));
}

TEST_F(TestServicesTest, SimpleValuesAreDoubledAndNegated)
{
    Bytes response = Serve(Call(MarshallingHandle, Marshalling::SimpleStructTest, Concat({Int32(21), Flag(true)})));
    EXPECT_EQ(response,
        Concat({Confirmation(MarshallingHandle, Marshalling::SimpleStructTest), Int32(42), Flag(false), {0xFF}}));
}

TEST_F(TestServicesTest, IntEnumeratorsAreCountedFromZero)
{
    Bytes none = Serve(Call(MarshallingHandle, Marshalling::GetIntEnumeratorTest, Int32(0)));
    EXPECT_EQ(none, Concat({Confirmation(MarshallingHandle, Marshalling::GetIntEnumeratorTest), {35, 8, 0, 0xFF}}));

    Bytes elements = Concat({{35, 8}, {8}, Le32(0), {8}, Le32(1), {8}, Le32(2), {0}});
    Bytes wrong = Concat({{35, 8}, {8}, Le32(0), {8}, Le32(7), {0}});
    Bytes response = Serve(Concat({Call(MarshallingHandle, Marshalling::WriteIntEnumeratorTest, elements),
        Call(MarshallingHandle, Marshalling::WriteIntEnumeratorTest, wrong),
        Call(MarshallingHandle, Marshalling::CopyIntEnumeratorTest, elements), Probe()}));
    EXPECT_EQ(response,
        Concat({Confirmation(MarshallingHandle, Marshalling::WriteIntEnumeratorTest), Int32(3), {0xFF},
            Error(MarshallingHandle, Marshalling::WriteIntEnumeratorTest, RemotingErrorCode::UnexpectedData,
                "The enumerated data was not marshalled correctly"),
            Confirmation(MarshallingHandle, Marshalling::CopyIntEnumeratorTest), elements, {0xFF}, ProbeAnswer()}));
}

TEST_F(TestServicesTest, ProducedCountsAreBounded)
{
    // Regression: a count from the wire made the service write without end.
    Bytes response = Serve(Concat({Call(MarshallingHandle, Marshalling::GetIntEnumeratorTest, Int32(0x7FFFFFFF)),
        Call(CommonHandle, Common::ReadArrayTest, Concat({Flag(true), Int32(0xFFFFFFFF)})),
        Call(MarshallingHandle, Marshalling::GetStreamTest, Concat({Int32(0x7FFFFFFF), Flag(true)})), Probe()}));
    EXPECT_EQ(response,
        Concat({Error(MarshallingHandle, Marshalling::GetIntEnumeratorTest, RemotingErrorCode::InvalidArgument,
                    "Requested count too large"),
            Error(CommonHandle, Common::ReadArrayTest, RemotingErrorCode::InvalidArgument, "Requested count too large"),
            Error(MarshallingHandle, Marshalling::GetStreamTest, RemotingErrorCode::InvalidArgument,
                "Requested count too large"),
            ProbeAnswer()}));
}

// The object enumerator that GetEnumeratorTest writes is what
// WriteEnumeratorTest expects and CopyEnumeratorTest echoes, in both string forms.
class ObjectEnumeratorTest : public TestServicesTest, public ::testing::WithParamInterface<std::pair<bool, int>>
{
};

TEST_P(ObjectEnumeratorTest, RoundTrips)
{
    const auto [tagging, version] = GetParam();
    const auto v = static_cast<std::uint16_t>(version);
    Bytes produced = Serve(Call(MarshallingHandle, Marshalling::GetEnumeratorTest, {}, tagging, v), tagging);
    Bytes head = Confirmation(MarshallingHandle, Marshalling::GetEnumeratorTest, tagging, v);
    ASSERT_GT(produced.size(), head.size());
    ASSERT_EQ(Bytes(produced.begin(), produced.begin() + 16), head);
    Bytes enumerator(produced.begin() + 16, produced.end() - (tagging ? 1 : 0));
    // Version 4 strings carry their own tag (26), older ones 14 and an encoding byte.
    Bytes text = version >= 4 ? Bytes{26, 3, 0, '1', '2', 0} : Bytes{14, 1, 3, 0, '1', '2', 0};
    EXPECT_EQ(Bytes(enumerator.end() - static_cast<long>(text.size()) - 1, enumerator.end() - 1), text);

    Bytes response = Serve(Concat({Call(MarshallingHandle, Marshalling::WriteEnumeratorTest, enumerator, tagging, v),
                               Call(MarshallingHandle, Marshalling::CopyEnumeratorTest, enumerator, tagging, v)}),
        tagging);
    Bytes end = tagging ? Bytes{0xFF} : Bytes{};
    EXPECT_EQ(response,
        Concat({Confirmation(MarshallingHandle, Marshalling::WriteEnumeratorTest, tagging, v), Int32Of(tagging, 13),
            end, Confirmation(MarshallingHandle, Marshalling::CopyEnumeratorTest, tagging, v), enumerator, end}));
}

INSTANTIATE_TEST_SUITE_P(Modes, ObjectEnumeratorTest,
    ::testing::Values(std::make_pair(true, 4), std::make_pair(false, 4), std::make_pair(false, 3)));

TEST_F(TestServicesTest, StringEnumeratorsCarryDecimalTexts)
{
    Bytes produced = Serve(Call(MarshallingHandle, Marshalling::GetStringEnumeratorTest, Int32(3)));
    Bytes elements = Concat({{26}, BodyBytes("0"), {26}, BodyBytes("1"), {26}, BodyBytes("2")});
    EXPECT_EQ(produced, Concat({Confirmation(MarshallingHandle, Marshalling::GetStringEnumeratorTest), {35, 26},
                            elements, {0, 0xFF}}));

    Bytes request = Concat({{35, 19}, {19}, BodyBytes("0"), {19}, BodyBytes("1"), {0}});
    Bytes wrong = Concat({{35, 19}, {19}, BodyBytes("0"), {19}, BodyBytes("1x"), {0}});
    Bytes response = Serve(Concat({Call(MarshallingHandle, Marshalling::WriteStringEnumeratorTest, request),
        Call(MarshallingHandle, Marshalling::WriteStringEnumeratorTest, wrong),
        Call(MarshallingHandle, Marshalling::CopyStringEnumeratorTest, request), Probe()}));
    EXPECT_EQ(response,
        Concat({Confirmation(MarshallingHandle, Marshalling::WriteStringEnumeratorTest), Int32(2), {0xFF},
            Error(MarshallingHandle, Marshalling::WriteStringEnumeratorTest, RemotingErrorCode::UnexpectedData,
                "The enumerated data was not marshalled correctly"),
            Confirmation(MarshallingHandle, Marshalling::CopyStringEnumeratorTest), request, {0xFF}, ProbeAnswer()}));
}

TEST_F(TestServicesTest, DictionariesAndStructuresTravelInTheirLayouts)
{
    // Element k of GetDictionaryTest: 18, field count 2, key text, field
    // count 3 (tagged), a = k, the text of k, the Real64 object k.
    auto dictionaryElement = [](std::uint32_t k) {
        std::string text = std::to_string(k);
        return Concat({{18}, Le16(2), {19}, BodyBytes(text), Le16(3), Int32(k), {19}, BodyBytes(text), {13},
            Le32(static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(static_cast<double>(k)))),
            Le32(static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(static_cast<double>(k)) >> 32))});
    };
    Bytes dictionary = Concat({{35, 18}, dictionaryElement(0), dictionaryElement(1), dictionaryElement(2), {0}});
    Bytes produced = Serve(Call(MarshallingHandle, Marshalling::GetDictionaryTest, Int32(3)));
    EXPECT_EQ(produced,
        Concat({Confirmation(MarshallingHandle, Marshalling::GetDictionaryTest), dictionary, {0xFF}}));

    // WriteDictionaryTest reads the key as Int32, then the tagged field count.
    auto writtenElement = [](std::uint32_t k, std::uint8_t type) {
        std::string text = std::to_string(k);
        std::uint64_t bits = std::bit_cast<std::uint64_t>(static_cast<double>(k));
        return Concat({{18}, Int32(k), Le16(3), Int32(k), {19}, BodyBytes(text), {type},
            Le32(static_cast<std::uint32_t>(bits)), Le32(static_cast<std::uint32_t>(bits >> 32))});
    };
    Bytes written = Concat({{35, 18}, writtenElement(0, 13), writtenElement(1, 13), {0}});
    Bytes response = Serve(Concat({Call(MarshallingHandle, Marshalling::CopyDictionaryTest, dictionary),
        Call(MarshallingHandle, Marshalling::WriteDictionaryTest, written), Probe(),
        Call(MarshallingHandle, Marshalling::WriteDictionaryTest,
            Concat({{35, 18}, writtenElement(0, 12), {0}})),
        Probe()}));
    // A value type other than 13 ends the connection after its error answer.
    EXPECT_EQ(response,
        Concat({Confirmation(MarshallingHandle, Marshalling::CopyDictionaryTest), dictionary, {0xFF},
            Confirmation(MarshallingHandle, Marshalling::WriteDictionaryTest), Int32(2), {0xFF}, ProbeAnswer(),
            Error(MarshallingHandle, Marshalling::WriteDictionaryTest, RemotingErrorCode::InvalidElementaryType,
                nullptr)}));
    EXPECT_TRUE(LastSession().IsClosed());
}

TEST_F(TestServicesTest, ComplexEnumeratorsCarryTheirFields)
{
    Bytes produced = Serve(Call(MarshallingHandle, Marshalling::GetComplexEnumeratorTest, Int32(1)));
    Bytes element = Concat({{18}, Le16(3), Le16(3), Int32(0), {19}, BodyBytes("0"), {13}, Le32(0), Le32(0)});
    EXPECT_EQ(produced, Concat({Confirmation(MarshallingHandle, Marshalling::GetComplexEnumeratorTest), {35, 18},
                            element, {0, 0xFF}}));

    // What WriteComplexEnumeratorTest reads: marker, one tagged field count, a, b, type 13, c.
    std::uint64_t one = std::bit_cast<std::uint64_t>(1.0);
    Bytes request = Concat({{35, 18}, {18}, Le16(3), Int32(0), {19}, BodyBytes("0"), {13}, Le32(0), Le32(0), {18},
        Le16(3), Int32(1), {19}, BodyBytes("1"), {13}, Le32(static_cast<std::uint32_t>(one)),
        Le32(static_cast<std::uint32_t>(one >> 32)), {0}});
    Bytes response = Serve(Concat({Call(MarshallingHandle, Marshalling::WriteComplexEnumeratorTest, request),
        Call(MarshallingHandle, Marshalling::CopyComplexEnumeratorTest, request), Probe()}));
    Bytes copied = Concat({{35, 18}, element, {18}, Le16(3), Le16(3), Int32(1), {19}, BodyBytes("1"), {13},
        Le32(static_cast<std::uint32_t>(one)), Le32(static_cast<std::uint32_t>(one >> 32)), {0}});
    EXPECT_EQ(response,
        Concat({Confirmation(MarshallingHandle, Marshalling::WriteComplexEnumeratorTest), Int32(2), {0xFF},
            Confirmation(MarshallingHandle, Marshalling::CopyComplexEnumeratorTest), copied, {0xFF}, ProbeAnswer()}));
}

TEST_F(TestServicesTest, DemoServiceWritesToStandardOutputAndRunsNoCommands)
{
    DemoServiceFactory factory;
    auto* provider = new RemotingServiceProvider("Demo", true, 0);
    provider->AddServiceFactory(IDemoService::ServiceName, &factory);
    const std::uint16_t demoProvider = chain->broker->AddServiceProvider(provider);
    RemotingServerSession& session = chain->Open({});
    session.SetDataTagging(true);
    RemotingServiceInfo* demo = provider->GetServiceInfoInternal(IDemoService::ServiceName, session);
    ASSERT_NE(demo, nullptr);

    // Regression: method 2 ran text from the wire through the shell; it must
    // not exist at all.
    auto call = [&](std::uint16_t method, const Bytes& arguments) {
        return InvokeRequest(demoProvider, demo->serviceHandle, method, arguments);
    };
    chain->endPoints.back()->stream.input =
        Concat({call(1, Concat({{19}, BodyBytes("hi")})), call(0, {}), call(2, Concat({{19}, BodyBytes("touch x")})),
            call(1, Concat({{19}, BodyBytes("!")}))});
    ::testing::internal::CaptureStdout();
    DispatchChain::Serve(session);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "hi\n!");

    auto answer = [&](std::uint16_t method, std::uint16_t command) {
        HeaderWords request{0x4004, 2, 0, demo->serviceHandle, method, demoProvider};
        return HeaderBytes(ResponseWords(request, command));
    };
    EXPECT_EQ(chain->endPoints.back()->stream.Sent(),
        Concat({answer(1, 3), {0xFF}, answer(0, 3), {0xFF}, answer(2, 4),
            ErrorBody(true, RemotingErrorCode::UnknownMethod, nullptr), answer(1, 3), {0xFF}}));
    std::unique_ptr<IService> implementation(factory.CreateServiceImpl());
    EXPECT_NE(dynamic_cast<IDemoService*>(implementation.get()), nullptr);
}
