// Generated proxy -> real loopback connection -> generated stub ->
// implementation and back, for every parameter form a remote service can have.
#include "Kiv/System/Rsc/Tests/RoundTrip/RoundTripTestSupport.hpp"

#include "Kiv/System/Commons/Io/MemoryStream.hpp"
#include "Kiv/System/Commons/NotSupportedException.hpp"
#include "Kiv/System/Rsc/Services/RscException.hpp"
#include "Kiv/System/Rsc/Services/RscStreamAdapter.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/VectorEnumerators.hpp"

#include <chrono>
#include <future>
#include <limits>
#include <thread>

namespace Kiv::System::Rsc::Tests::RoundTrip
{
namespace
{

using Services::IRscReadEnumerator;
using Services::IRscWriteEnumerator;
using Services::RscString;
using Services::RscType;
using Services::RscVariant;
using Bytes = std::vector<std::uint8_t>;

class RoundTripTest : public RoundTripFixture
{
};

class RoundTripBytesTest : public CapturingRoundTripFixture
{
protected:
    // The body of the last response (after its 16-byte header).
    std::vector<std::uint8_t> ResponseBody()
    {
        auto response = this->capture.LastResponse();
        EXPECT_GE(response.size(), 16u);
        return std::vector<std::uint8_t>(response.begin() + std::min<std::size_t>(16, response.size()), response.end());
    }
};

TEST_F(RoundTripTest, ElementaryValuesTravelInBothDirections)
{
    EXPECT_TRUE(Service().Both(true, false));
    EXPECT_FALSE(Service().Both(false, true));

    std::int64_t signedSum = 0;
    EXPECT_EQ(Service().Integers(-128, 255, -32768, 65535, std::numeric_limits<std::int32_t>::min(), 0xFFFFFFFFu,
                  -(std::int64_t{1} << 40), std::uint64_t{1} << 63, signedSum),
        255u + 65535u + 0xFFFFFFFFull + (std::uint64_t{1} << 63));
    EXPECT_EQ(signedSum, -128 - 32768 + std::int64_t{std::numeric_limits<std::int32_t>::min()} - (std::int64_t{1} << 40));

    float half = 0;
    EXPECT_DOUBLE_EQ(Service().Reals(3.0f, 1.25, half), 2.5);
    EXPECT_FLOAT_EQ(half, 1.5f);

    EXPECT_EQ(Service().NextColor(Color::Green), Color::Blue);
    EXPECT_EQ(Service().NextColor(Color::Blue), Color::Red);
    EXPECT_EQ(Service().NextToken(0xFFFFFFFEu), 0xFFFFFFFFu);
    Service().Ping();
    EXPECT_EQ(Implementation().calls, 8);
}

TEST_F(RoundTripTest, StringsTimesVariantsAndStructsTravelInBothDirections)
{
    EXPECT_EQ(Service().Compare(true, true, "  Abc ", "abc"), Verdict::Equal);
    EXPECT_EQ(Service().Compare(false, false, "a", "b"), Verdict::Less);

    RscString<16> initials;
    EXPECT_EQ(Service().Greet("Ada King Lovelace", initials), "Hello, Ada King Lovelace");
    EXPECT_EQ(initials, "AKL");

    DateTime start(2024, 2, 29, 23, 0, 0, 0, 0, DateTimeKind::Utc);
    DateTime later = Service().AddHours(start, 2);
    EXPECT_EQ(later.GetTicks(), start.GetTicks() + 2 * DateTime::TicksPerHour);
    EXPECT_EQ(later.GetKind(), DateTimeKind::Utc);

    RscVariant<512> number(std::int32_t{-7});
    RscVariant<512> echoed = Service().EchoVariant(number);
    EXPECT_EQ(echoed.GetType(), RscType::Int32);
    EXPECT_EQ(echoed.ToString(), "-7");
    EXPECT_EQ(Service().EchoVariant(RscVariant<512>("text")).ToString(), "text");

    Point swapped;
    EXPECT_EQ(Service().Mirror(Point(3, -4), swapped), Point(-3, 4));
    EXPECT_EQ(swapped, Point(-4, 3));
}

TEST_F(RoundTripTest, VectorsOfEveryElementKindTravelInBothDirections)
{
    EXPECT_EQ(Service().Reverse({1, 2, 3}), (std::vector<std::int32_t>{3, 2, 1}));
    EXPECT_TRUE(Service().Reverse({}).empty());
    EXPECT_EQ(Service().Upper({"ab", "", "c d"}), (std::vector<RscString<512>>{"AB", "", "C D"}));
    EXPECT_EQ(Service().Shift({Point(1, 2), Point(-1, 5)}, 10), (std::vector<Point>{Point(11, 2), Point(9, 5)}));

    auto described = Service().Describe({RscVariant<512>(true), RscVariant<512>(std::uint16_t{9}), RscVariant<512>("x")});
    ASSERT_EQ(described.size(), 3u);
    EXPECT_EQ(described[0].ToString(), "true");
    EXPECT_EQ(described[1].ToString(), "9");
    EXPECT_EQ(described[2].ToString(), "x");
    EXPECT_EQ(described[2].GetType(), RscType::String);
}

// Pins: the arguments of one request could make the server allocate without
// bound (2-byte Bool elements of a variant vector become 536-byte variants);
// the server ends such a request, by the transport's abort with its log line,
// before the security stub or the implementation sees it.
TEST_F(RoundTripTest, RequestOverTheServersAllocationBoundEndsBeforeTheSecurityStub)
{
    // 80 KB on the wire, 21 MB as variants: over the default 16 MiB.
    const std::vector<RscVariant<512>> voids(40000, RscVariant<512>(true));
    // The connection ends (a send or receive error, as the client is still sending).
    EXPECT_THROW(Service().Describe(voids), Services::RscException);

    EXPECT_TRUE(WaitUntilServerClosedConnections());
    // The security stub asks before the implementation runs: it was never asked.
    for (const std::string& object : this->authorizator.Objects())
    {
        EXPECT_EQ(object.find("Describe"), std::string::npos) << object;
    }
    bool logged = false;
    for (const auto& entry : this->recorder->GetEntries())
    {
        logged = logged || entry.message.find("Request exceeds the allocation bound of 16777216 bytes") != std::string::npos;
    }
    EXPECT_TRUE(logged);
    // The next call connects again and is served.
    EXPECT_EQ(Service().Describe(std::vector<RscVariant<512>>(1000, RscVariant<512>(true))).size(), 1000u);
}

TEST_F(RoundTripTest, StreamsTravelInTheRequestAndInTheResponse)
{
    Bytes content{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    Kiv::System::Commons::Io::MemoryStream source(content.data(), static_cast<std::uint32_t>(content.size()), false);
    Services::RscStreamAdapter upload(source);
    EXPECT_EQ(Service().Upload("file", upload), 11u);
    Bytes stored;
    EXPECT_TRUE(Implementation().TryGetFile("file", stored));
    EXPECT_EQ(stored, content);

    Kiv::System::Commons::Io::MemoryStream target;
    Services::RscStreamAdapter download(target);
    Bytes digest{42};
    EXPECT_EQ(Service().Download("file", download, digest), 11);
    EXPECT_EQ(target.ToArray(), content);
    EXPECT_EQ(digest, (Bytes{66, 1 ^ 2 ^ 3 ^ 4 ^ 5 ^ 6 ^ 7 ^ 8 ^ 9 ^ 10 ^ 11}));

    Kiv::System::Commons::Io::MemoryStream nothing;
    Services::RscStreamAdapter missing(nothing);
    EXPECT_EQ(Service().Download("unknown", missing, digest), -1);
    EXPECT_TRUE(nothing.ToArray().empty());
    EXPECT_TRUE(digest.empty());
}

// Pins: a request stream or enumerator that the implementation did not read
// stayed on the connection, which was then out of step and dropped.
TEST_F(RoundTripTest, InputTheImplementationDidNotReadIsDrainedAndTheConnectionStays)
{
    RoundTripServiceImpl::ignoreInput = true;
    const std::uint32_t reconnects = this->client->GetReconnectCount();
    Bytes content(20000, 7);
    Kiv::System::Commons::Io::MemoryStream source(content.data(), static_cast<std::uint32_t>(content.size()), false);
    Services::RscStreamAdapter upload(source);
    EXPECT_EQ(Service().Upload("ignored", upload), 0u);
    std::vector<Point> lengths{Point(1, 1)};
    Service().Measure(
        [](IRscWriteEnumerator<RscString<512>>& words) {
            words.BeginWrite();
            for (int i = 0; i < 100; ++i)
            {
                words.WriteNext("word");
            }
            words.EndWrite();
        },
        [&lengths](IRscReadEnumerator<Point>& answers) {
            lengths.clear();
            answers.BeginRead();
            Point point;
            while (answers.ReadNext(point))
            {
                lengths.push_back(point);
            }
            answers.EndRead();
        });
    EXPECT_TRUE(lengths.empty());
    EXPECT_EQ(Service().Reverse({1, 2}), (std::vector<std::int32_t>{2, 1}));
    EXPECT_EQ(this->client->GetReconnectCount(), reconnects) << "the connection was dropped";
    EXPECT_EQ(this->server->GetConnectionCount(), 1u);
}

TEST_F(RoundTripTest, EnumeratorsTravelInArrayAndStandardMode)
{
    std::vector<std::int64_t> totals;
    auto count = Service().RunningTotals(
        [](IRscWriteEnumerator<std::int32_t>& values) {
            values.BeginWrite(3);
            values.WriteNext(5);
            values.WriteNext(-2);
            values.WriteNext(10);
            values.EndWrite();
        },
        [&totals](IRscReadEnumerator<std::int64_t>& answers) {
            EXPECT_EQ(answers.BeginRead(), 3u);
            std::int64_t total = 0;
            while (answers.ReadNext(total))
            {
                totals.push_back(total);
            }
            answers.EndRead();
        });
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(totals, (std::vector<std::int64_t>{5, 3, 13}));

    std::vector<Point> lengths;
    Service().Measure(
        [](IRscWriteEnumerator<RscString<512>>& words) {
            words.BeginWrite();
            words.WriteNext("one");
            words.WriteNext("");
            words.WriteNext("three");
            words.EndWrite();
        },
        [&lengths](IRscReadEnumerator<Point>& answers) {
            answers.BeginRead();
            Point point;
            while (answers.ReadNext(point))
            {
                lengths.push_back(point);
            }
            answers.EndRead();
        });
    EXPECT_EQ(lengths, (std::vector<Point>{Point(3, 0), Point(0, 1), Point(5, 2)}));
}

TEST_F(RoundTripBytesTest, EmptyEnumeratorsAreAnEmptyArrayAndALoneEndByte)
{
    // Tag 20, element tag Int32, 32-bit length 0.
    this->capture.ExpectRequestBody(6);
    Service().RunningTotals(
        [](IRscWriteEnumerator<std::int32_t>& values) {
            values.BeginWrite(0);
            values.EndWrite();
        },
        [](IRscReadEnumerator<std::int64_t>& answers) {
            EXPECT_EQ(answers.BeginRead(), 0u);
            std::int64_t total = 0;
            EXPECT_FALSE(answers.ReadNext(total));
            answers.EndRead();
        });
    EXPECT_EQ(this->capture.LastRequestBody(), (Bytes{0x14, 0x08, 0, 0, 0, 0}));

    this->capture.ExpectRequestBody(2);
    Service().Measure(
        [](IRscWriteEnumerator<RscString<512>>& words) {
            words.BeginWrite();
            words.EndWrite();
        },
        [](IRscReadEnumerator<Point>& answers) {
            answers.BeginRead();
            Point point;
            EXPECT_FALSE(answers.ReadNext(point));
            answers.EndRead();
        });
    EXPECT_EQ(this->capture.LastRequestBody(), (Bytes{0x23, 0x00}));
}

TEST_F(RoundTripTest, ProxyServesItsEnumeratorSlotThroughItsDelegateForm)
{
    VectorReadEnumerator<std::int32_t> values({1, 2, 3, 4});
    VectorWriteEnumerator<std::int64_t> totals;
    EXPECT_EQ(Service().RunningTotalsImpl(values, totals), 4u);
    EXPECT_EQ(totals.items, (std::vector<std::int64_t>{1, 3, 6, 10}));
    EXPECT_TRUE(values.ended);
    EXPECT_TRUE(totals.ended);

    VectorReadEnumerator<RscString<512>> words({"ab", "c"});
    VectorWriteEnumerator<Point> lengths;
    Service().MeasureImpl(words, lengths);
    EXPECT_EQ(lengths.items, (std::vector<Point>{Point(2, 0), Point(1, 1)}));
}

// A 32-bit enumeration result with two booleans and two strings as arguments:
// tag 2 and a byte twice, two tagged UTF-8 strings; tag 8 and 4 bytes back.
TEST_F(RoundTripBytesTest, ArgumentsAndResultHaveTheMarshallingFormsBytes)
{
    const Bytes request{0x02, 0x01, 0x02, 0x00, 0x13, 0x02, 0x00, 'a', 0x00, 0x13, 0x03, 0x00, 'b', 'c', 0x00};
    this->capture.ExpectRequestBody(request.size());
    EXPECT_EQ(Service().Compare(true, false, "a", "bc"), Verdict::Less);
    EXPECT_EQ(this->capture.LastRequestBody(), request);
    EXPECT_EQ(ResponseBody(), (Bytes{0x08, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(this->capture.LastMethod(), 5);
}

// An output stream and an output vector: the confirmation, the stream chunks
// and end mark, then the array, then the result.
TEST_F(RoundTripBytesTest, OutputStreamPrecedesTheOtherOutputsAndTheResult)
{
    Implementation().SetFile("f", {7, 8, 9, 10});
    Kiv::System::Commons::Io::MemoryStream target;
    Services::RscStreamAdapter download(target);
    Bytes digest;
    const Bytes request{0x13, 0x02, 0x00, 'f', 0x00};
    this->capture.ExpectRequestBody(request.size());
    EXPECT_EQ(Service().Download("f", download, digest), 4);
    EXPECT_EQ(this->capture.LastRequestBody(), request);
    EXPECT_EQ(ResponseBody(),
        (Bytes{0x22, 0xFF, 0xFF, 0xFF, 0x7F, 3, 0, 0, 0, 7, 8, 9, 1, 0, 0, 0, 10, 0xFF, 0xFF, 0xFF, 0xFF, //
            0x14, 0x05, 2, 0, 0, 0, 34, 10 ^ 7 ^ 8 ^ 9, //
            0x08, 4, 0, 0, 0}));
    EXPECT_EQ(target.ToArray(), (Bytes{7, 8, 9, 10}));
}

// Regression: the header of a refused call stayed in the connection's send
// buffer and went out in front of the next request.
TEST_F(RoundTripTest, UnspecifiedTimeIsRefusedBeforeAnyByteIsSentAndTheTransactionEnds)
{
    const int created = RoundTripServiceImpl::Created();
    EXPECT_THROW(Service().AddHours(DateTime(1000, DateTimeKind::Unspecified), 1),
        Kiv::System::Commons::NotSupportedException);
    // The transaction was ended: another thread gets through, and its call is
    // read as what it is (on a new connection: the refused call had begun one).
    auto other = std::async(std::launch::async, [this] { return Service().NextColor(Color::Red); });
    ASSERT_EQ(other.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(other.get(), Color::Green);
    EXPECT_EQ(RoundTripServiceImpl::Created(), created + 1);
    EXPECT_EQ(Implementation().calls, 1);
}

TEST_F(RoundTripTest, ThreadsSharingOneProxyHaveTheirCallsServedOneAtATime)
{
    constexpr int Threads = 4;
    constexpr int Calls = 40;
    std::vector<std::future<int>> workers;
    for (int t = 0; t < Threads; ++t)
    {
        workers.push_back(std::async(std::launch::async, [this, t] {
            int right = 0;
            for (int i = 0; i < Calls; ++i)
            {
                const std::int32_t value = t * 1000 + i;
                right += Service().Reverse({value, -value}) == std::vector<std::int32_t>{-value, value} ? 1 : 0;
            }
            return right;
        }));
    }
    for (auto& worker : workers)
    {
        EXPECT_EQ(worker.get(), Calls);
    }
    EXPECT_EQ(this->client->GetReconnectCount(), 0u);
}

} // namespace
} // namespace Kiv::System::Rsc::Tests::RoundTrip
