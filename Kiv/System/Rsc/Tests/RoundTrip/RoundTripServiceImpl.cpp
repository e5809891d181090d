#include "Kiv/System/Rsc/Tests/RoundTrip/RoundTripServiceImpl.hpp"

#include "CommonRemoting/CommonRemotingException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/NotAuthorizedException.hpp"
#include "Kiv/System/Rsc/Services/RscException.hpp"
#include "Kiv/System/Rsc/Services/RscServerContext.hpp"
#include "Kiv/System/Rsc/Services/RscStream.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/VectorEnumerators.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string_view>

namespace Kiv::System::Rsc::Tests::RoundTrip
{

using Services::IRscReadEnumerator;
using Services::IRscWriteEnumerator;
using Services::RscString;
using Services::RscVariant;

namespace
{

std::string Normalised(const char* text, bool ignoreCase, bool trim)
{
    std::string value(text);
    if (trim)
    {
        auto first = value.find_first_not_of(' ');
        auto last = value.find_last_not_of(' ');
        value = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
    }
    if (ignoreCase)
    {
        std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
    }
    return value;
}

struct Registry
{
    std::mutex mutex;
    std::vector<RoundTripServiceImpl*> alive;
    int created = 0;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

std::function<Security::SecurityToken()> RoundTripServiceImpl::relayHook;

RoundTripServiceImpl::RoundTripServiceImpl()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    registry.alive.push_back(this);
    ++registry.created;
}

RoundTripServiceImpl::~RoundTripServiceImpl()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    registry.alive.erase(std::find(registry.alive.begin(), registry.alive.end(), this));
}

RoundTripServiceImpl* RoundTripServiceImpl::Latest()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    return registry.alive.empty() ? nullptr : registry.alive.back();
}

int RoundTripServiceImpl::Created()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    return registry.created;
}

int RoundTripServiceImpl::Alive()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    return static_cast<int>(registry.alive.size());
}

void RoundTripServiceImpl::SetFile(const std::string& name, std::vector<std::uint8_t> content)
{
    std::lock_guard<std::mutex> guard(this->filesMutex);
    this->files[name] = std::move(content);
}

bool RoundTripServiceImpl::TryGetFile(const std::string& name, std::vector<std::uint8_t>& content)
{
    std::lock_guard<std::mutex> guard(this->filesMutex);
    auto found = this->files.find(name);
    if (found == this->files.end())
    {
        return false;
    }
    content = found->second;
    return true;
}

bool RoundTripServiceImpl::Both(bool first, bool second)
{
    ++calls;
    return first && !second;
}

std::uint64_t RoundTripServiceImpl::Integers(std::int8_t i8, std::uint8_t u8, std::int16_t i16, std::uint16_t u16,
    std::int32_t i32, std::uint32_t u32, std::int64_t i64, std::uint64_t u64, std::int64_t& signedSum)
{
    ++calls;
    signedSum = std::int64_t{i8} + i16 + i32 + i64;
    return std::uint64_t{u8} + u16 + u32 + u64;
}

double RoundTripServiceImpl::Reals(float single, double value, float& half)
{
    ++calls;
    half = single / 2;
    return value * 2;
}

Color RoundTripServiceImpl::NextColor(Color color)
{
    ++calls;
    return color == Color::Blue ? Color::Red : static_cast<Color>(static_cast<std::uint8_t>(color) + 1);
}

Verdict RoundTripServiceImpl::Compare(
    bool ignoreCase, bool trim, const RscString<512>& left, const RscString<512>& right)
{
    ++calls;
    int result = Normalised(left.CStr(), ignoreCase, trim).compare(Normalised(right.CStr(), ignoreCase, trim));
    return result < 0 ? Verdict::Less : (result == 0 ? Verdict::Equal : Verdict::Greater);
}

RscString<64> RoundTripServiceImpl::Greet(const RscString<512>& name, RscString<16>& initials)
{
    ++calls;
    std::string letters;
    bool atStart = true;
    for (char c : std::string_view(name.CStr()))
    {
        if (atStart && c != ' ')
        {
            letters += c;
        }
        atStart = c == ' ';
    }
    initials = letters.c_str();
    return RscString<64>(String("Hello, " + std::string(name.CStr())));
}

DateTime RoundTripServiceImpl::AddHours(const DateTime& time, std::int32_t hours)
{
    ++calls;
    return DateTime(time.GetTicks() + hours * DateTime::TicksPerHour, time.GetKind());
}

Security::SecurityToken RoundTripServiceImpl::NextToken(Security::SecurityToken token)
{
    ++calls;
    return token + 1;
}

RscVariant<512> RoundTripServiceImpl::EchoVariant(const RscVariant<512>& value)
{
    ++calls;
    return value;
}

Point RoundTripServiceImpl::Mirror(const Point& point, Point& swapped)
{
    ++calls;
    swapped = Point(point.y, point.x);
    return Point(-point.x, -point.y);
}

std::vector<std::int32_t> RoundTripServiceImpl::Reverse(const std::vector<std::int32_t>& values)
{
    ++calls;
    return std::vector<std::int32_t>(values.rbegin(), values.rend());
}

std::vector<RscString<512>> RoundTripServiceImpl::Upper(const std::vector<RscString<512>>& words)
{
    ++calls;
    std::vector<RscString<512>> result;
    for (const auto& word : words)
    {
        std::string text(word.CStr());
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
        result.emplace_back(text.c_str());
    }
    return result;
}

std::vector<Point> RoundTripServiceImpl::Shift(const std::vector<Point>& points, std::int32_t dx)
{
    ++calls;
    std::vector<Point> result;
    for (const auto& point : points)
    {
        result.emplace_back(point.x + dx, point.y);
    }
    return result;
}

std::vector<RscVariant<512>> RoundTripServiceImpl::Describe(const std::vector<RscVariant<512>>& values)
{
    ++calls;
    std::vector<RscVariant<512>> result;
    for (const auto& value : values)
    {
        result.emplace_back(value.ToString());
    }
    return result;
}

std::uint32_t RoundTripServiceImpl::Upload(const RscString<512>& name, Services::RscStreamAdapter& content)
{
    ++calls;
    if (ignoreInput)
    {
        return 0;
    }
    auto& stream = content.GetRscStream();
    std::vector<std::uint8_t> data;
    std::uint8_t buffer[5];
    stream.BeginRead();
    for (;;)
    {
        auto count = stream.Read(buffer, sizeof buffer);
        if (count <= 0)
        {
            break;
        }
        data.insert(data.end(), buffer, buffer + count);
    }
    auto size = static_cast<std::uint32_t>(data.size());
    SetFile(name.CStr(), std::move(data));
    return size;
}

std::int32_t RoundTripServiceImpl::Download(
    const RscString<512>& name, Services::RscStreamAdapter& content, std::vector<std::uint8_t>& digest)
{
    ++calls;
    auto& stream = content.GetRscStream();
    stream.BeginWrite();
    std::vector<std::uint8_t> data;
    if (!TryGetFile(name.CStr(), data))
    {
        stream.Flush();
        return -1;
    }
    std::uint8_t sum = 0;
    std::uint8_t parity = 0;
    for (std::size_t offset = 0; offset < data.size(); offset += downloadChunkSize)
    {
        auto length = std::min<std::size_t>(downloadChunkSize, data.size() - offset);
        stream.Write(data.data() + offset, static_cast<std::uint32_t>(length));
    }
    for (auto byte : data)
    {
        sum = static_cast<std::uint8_t>(sum + byte);
        parity ^= byte;
    }
    stream.Flush();
    digest = {sum, parity};
    return static_cast<std::int32_t>(data.size());
}

std::uint32_t RoundTripServiceImpl::RunningTotals(const Kiv::delegate<void(IRscWriteEnumerator<std::int32_t>&)>& values,
    const Kiv::delegate<void(IRscReadEnumerator<std::int64_t>&)>& totals)
{
    VectorWriteEnumerator<std::int32_t> requests;
    values(requests);
    VectorReadEnumerator<std::int32_t> input(requests.items);
    VectorWriteEnumerator<std::int64_t> answers;
    auto count = RunningTotalsImpl(input, answers);
    VectorReadEnumerator<std::int64_t> output(answers.items);
    totals(output);
    return count;
}

void RoundTripServiceImpl::Measure(const Kiv::delegate<void(IRscWriteEnumerator<RscString<512>>&)>& words,
    const Kiv::delegate<void(IRscReadEnumerator<Point>&)>& lengths)
{
    VectorWriteEnumerator<RscString<512>> requests;
    words(requests);
    VectorReadEnumerator<RscString<512>> input(requests.items);
    VectorWriteEnumerator<Point> answers;
    MeasureImpl(input, answers);
    VectorReadEnumerator<Point> output(answers.items);
    lengths(output);
}

void RoundTripServiceImpl::Ping()
{
    servedWithServerContext = Services::RscServerContext::HasCurrent();
    ++calls;
}

std::int32_t RoundTripServiceImpl::Fail(std::int32_t kind, const RscString<512>& text)
{
    ++calls;
    const std::string message(text.CStr());
    switch (kind)
    {
    case StandardException:
        throw std::runtime_error(message);
    case InvalidOperation:
        throw Kiv::System::Commons::InvalidOperationException("{0}", message);
    case RscError:
        throw Services::RscException(static_cast<Services::RscErrors>(OwnErrorCode), String(message));
    case NotAuthorized:
        throw Kiv::System::Commons::NotAuthorizedException("{0}", message);
    case Unknown:
        throw kind;
    case Remoting:
        throw CommonRemoting::CommonRemotingException(0x40001004, message);
    default:
        return 0;
    }
}

Security::SecurityToken RoundTripServiceImpl::Relay()
{
    ++calls;
    return relayHook ? relayHook() : 0;
}

std::uint32_t RoundTripServiceImpl::RunningTotalsImpl(
    IRscReadEnumerator<std::int32_t>& values, IRscWriteEnumerator<std::int64_t>& totals)
{
    ++calls;
    auto count = values.BeginRead();
    totals.BeginWrite(count);
    std::int64_t total = 0;
    std::int32_t value = 0;
    while (values.ReadNext(value))
    {
        total += value;
        totals.WriteNext(total);
    }
    values.EndRead();
    totals.EndWrite();
    return count;
}

void RoundTripServiceImpl::MeasureImpl(IRscReadEnumerator<RscString<512>>& words, IRscWriteEnumerator<Point>& lengths)
{
    ++calls;
    if (ignoreInput)
    {
        lengths.BeginWrite();
        lengths.EndWrite();
        return;
    }
    words.BeginRead();
    lengths.BeginWrite();
    RscString<512> word;
    std::int32_t index = 0;
    while (words.ReadNext(word))
    {
        lengths.WriteNext(Point(static_cast<std::int32_t>(word.GetLength()), index++));
    }
    words.EndRead();
    lengths.EndWrite();
}

} // namespace Kiv::System::Rsc::Tests::RoundTrip
