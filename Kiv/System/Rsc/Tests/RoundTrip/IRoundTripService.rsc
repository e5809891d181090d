# A test service with every parameter form a remote service can have: each
# method returns something derived from its inputs, so a value that travels in
# the wrong form or order shows up as a wrong answer.
service Kiv::System::Rsc::Tests::RoundTrip::IRoundTripService
provider "Kiv"
authorize
factory
include "Kiv/System/Rsc/Tests/RoundTrip/RoundTripTypes.hpp"
scalar Verdict Color

method bool Both(in bool first, in bool second)
method uint64_t Integers(in int8_t i8, in uint8_t u8, in int16_t i16, in uint16_t u16,
                         in int32_t i32, in uint32_t u32, in int64_t i64, in uint64_t u64,
                         out int64_t signedSum)
method double Reals(in float single, in double value, out float half)
method Color NextColor(in Color color)
method Verdict Compare(in bool ignoreCase, in bool trim, in RscString<512> left, in RscString<512> right)
method RscString<64> Greet(in RscString<512> name, out RscString<16> initials)
method DateTime AddHours(in DateTime time, in int32_t hours)
method SecurityToken NextToken(in SecurityToken token)
method RscVariant<512> EchoVariant(in RscVariant<512> value)
method Point Mirror(in Point point, out Point swapped)
method std::vector<int32_t> Reverse(in std::vector<int32_t> values)
method std::vector<RscString<512>> Upper(in std::vector<RscString<512>> words)
method std::vector<Point> Shift(in std::vector<Point> points, in int32_t dx)
method std::vector<RscVariant<512>> Describe(in std::vector<RscVariant<512>> values)
method uint32_t Upload(in RscString<512> name, stream in content)
method int32_t Download(in RscString<512> name, stream out content, out std::vector<uint8_t> digest)
method uint32_t RunningTotals(enumerator array in int32_t values, enumerator array out int64_t totals)
method void Measure(enumerator standard in RscString<512> words, enumerator standard out Point lengths)
method void Ping()
# Throws what kind names (see RoundTripServiceImpl::Fail) with the text, or answers 0.
method int32_t Fail(in int32_t kind, in RscString<512> text)
# Answers what the test's relay hook answers; the hook runs while the request is served.
method SecurityToken Relay()
