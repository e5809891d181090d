#pragma once

#include "Kiv/System/Rsc/Tests/RoundTrip/IRoundTripService.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv::System::Rsc::Tests::RoundTrip
{

// The implementation behind the round trip: every answer is derived from the
// inputs, so a value that travels in the wrong form or order gives a wrong answer.
class RoundTripServiceImpl : public IRoundTripService
{
public:
    // What Fail throws for its kind.
    enum FailKind : std::int32_t
    {
        Nothing = 0,
        StandardException = 1,
        InvalidOperation = 2,
        RscError = 3,
        NotAuthorized = 4,
        Unknown = 5,
        Remoting = 6,
    };
    // The code Fail's RscError kind answers with.
    static constexpr std::uint32_t OwnErrorCode = 0x20001234;

    RoundTripServiceImpl();
    ~RoundTripServiceImpl() override;
    RoundTripServiceImpl(const RoundTripServiceImpl&) = delete;
    RoundTripServiceImpl& operator=(const RoundTripServiceImpl&) = delete;

    // The implementation made last (each session of a server makes its own),
    // null when none is alive; and how many were made and are alive. A test
    // reads them while no call is served.
    static RoundTripServiceImpl* Latest();
    static int Created();
    static int Alive();
    // Relay answers what it answers; set by a test while nothing is served.
    static std::function<Security::SecurityToken()> relayHook;
    // Upload and Measure return without reading their input stream or
    // enumerator, as a careless implementation does.
    static inline std::atomic<bool> ignoreInput{false};

    bool Both(bool first, bool second) override;
    std::uint64_t Integers(std::int8_t i8, std::uint8_t u8, std::int16_t i16, std::uint16_t u16, std::int32_t i32,
        std::uint32_t u32, std::int64_t i64, std::uint64_t u64, std::int64_t& signedSum) override;
    double Reals(float single, double value, float& half) override;
    Color NextColor(Color color) override;
    Verdict Compare(bool ignoreCase, bool trim, const Services::RscString<512>& left,
        const Services::RscString<512>& right) override;
    Services::RscString<64> Greet(const Services::RscString<512>& name, Services::RscString<16>& initials) override;
    DateTime AddHours(const DateTime& time, std::int32_t hours) override;
    Security::SecurityToken NextToken(Security::SecurityToken token) override;
    Services::RscVariant<512> EchoVariant(const Services::RscVariant<512>& value) override;
    Point Mirror(const Point& point, Point& swapped) override;
    std::vector<std::int32_t> Reverse(const std::vector<std::int32_t>& values) override;
    std::vector<Services::RscString<512>> Upper(const std::vector<Services::RscString<512>>& words) override;
    std::vector<Point> Shift(const std::vector<Point>& points, std::int32_t dx) override;
    std::vector<Services::RscVariant<512>> Describe(const std::vector<Services::RscVariant<512>>& values) override;
    std::uint32_t Upload(const Services::RscString<512>& name, Services::RscStreamAdapter& content) override;
    std::int32_t Download(
        const Services::RscString<512>& name, Services::RscStreamAdapter& content, std::vector<std::uint8_t>& digest) override;
    std::uint32_t RunningTotals(const Kiv::delegate<void(Services::IRscWriteEnumerator<std::int32_t>&)>& values,
        const Kiv::delegate<void(Services::IRscReadEnumerator<std::int64_t>&)>& totals) override;
    void Measure(const Kiv::delegate<void(Services::IRscWriteEnumerator<Services::RscString<512>>&)>& words,
        const Kiv::delegate<void(Services::IRscReadEnumerator<Point>&)>& lengths) override;
    void Ping() override;
    std::int32_t Fail(std::int32_t kind, const Services::RscString<512>& text) override;
    Security::SecurityToken Relay() override;
    std::uint32_t RunningTotalsImpl(
        Services::IRscReadEnumerator<std::int32_t>& values, Services::IRscWriteEnumerator<std::int64_t>& totals) override;
    void MeasureImpl(
        Services::IRscReadEnumerator<Services::RscString<512>>& words, Services::IRscWriteEnumerator<Point>& lengths) override;

    // Whether a server context was current while the last call was served.
    std::atomic<bool> servedWithServerContext{false};
    // Calls that reached the implementation (a security stub's refusal never does).
    std::atomic<int> calls{0};
    // What Upload received, by name; Download sends it back. Served calls and
    // the test's thread reach them alike.
    void SetFile(const std::string& name, std::vector<std::uint8_t> content);
    bool TryGetFile(const std::string& name, std::vector<std::uint8_t>& content);
    // Download sends its content in chunks of this size.
    std::uint32_t downloadChunkSize = 3;

private:
    std::mutex filesMutex;
    std::map<std::string, std::vector<std::uint8_t>> files;
};

} // namespace Kiv::System::Rsc::Tests::RoundTrip
