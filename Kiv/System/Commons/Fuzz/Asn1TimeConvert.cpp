// Fuzz target of the ASN.1 time conversions that list the validity of
// certificates and the update times of revocation lists. The first input byte
// chooses what the rest becomes:
//   0: the text of an ASN.1 UTCTime;
//   1: the text of an ASN.1 GeneralizedTime;
//   2: an ASN.1 string of any type (the next byte) with the text after it;
//   3: ISO 8601 text read with DateTime::FromIso8601String;
//   4: a DateTime from the next eight bytes (ticks and kind).
// A raw time converts to the empty text or to exactly
// "YYYY-MM-DDTHH:mm:ss.SSSSSS", and to a DateTime that prints as that text
// and agrees with OpenSSL's reading of the same time. A DateTime stored in an
// Asn1Time reads back as itself, to the microsecond, in the type that its year
// and fraction call for.
#include "Kiv/AppDomain.hpp"
#include "Kiv/BasicString.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Security/Asn1Time.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

#include <openssl/asn1.h>
#include <openssl/err.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace
{

using Kiv::DateTime;
using Kiv::DateTimeKind;
using Kiv::String;
using Kiv::System::Commons::ArgumentOutOfRangeException;
using Kiv::System::Commons::Security::Asn1Time;

void Require(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

void EnsureRuntime()
{
    static const bool ready = [] {
        ::setenv("OPENSSL_CONF", "/dev/null", 1);
        if (!Kiv::Singleton<Kiv::AppDomain>::IsCreated())
        {
            Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
        }
        using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
        using Kiv::System::Commons::Diagnostics::Logging::LogManager;
        Kiv::System::Ve::Internal::ServiceFactory::CreateServiceFactory();
        LogManager::Create(LogLevel::Off, nullptr, false, nullptr);
        return true;
    }();
    (void)ready;
}

struct Asn1StringFree
{
    void operator()(ASN1_STRING* text) const
    {
        ASN1_STRING_free(text);
    }
};
using RawTime = std::unique_ptr<ASN1_STRING, Asn1StringFree>;

RawTime MakeRaw(int type, const std::uint8_t* data, std::size_t size)
{
    RawTime raw(ASN1_STRING_type_new(type));
    Require(raw != nullptr);
    Require(ASN1_STRING_set(raw.get(), data, static_cast<int>(size)) == 1);
    return raw;
}

// Empty, or exactly "YYYY-MM-DDTHH:mm:ss.SSSSSS".
bool IsIso8601OrEmpty(const String& text)
{
    if (text.empty())
    {
        return true;
    }
    static constexpr char shape[] = "dddd-dd-ddTdd:dd:dd.dddddd";
    if (text.size() != sizeof(shape) - 1)
    {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const bool fits = shape[i] == 'd' ? (text[i] >= '0' && text[i] <= '9') : text[i] == shape[i];
        if (!fits)
        {
            return false;
        }
    }
    return true;
}

// OpenSSL reads the time as the same calendar second.
void RequireSameAsOpenSsl(const ASN1_TIME* raw, const DateTime& dateTime)
{
    std::tm parts{};
    if (ASN1_TIME_to_tm(raw, &parts) != 1)
    {
        ERR_clear_error();
        return;
    }
    Require(parts.tm_year + 1900 == dateTime.GetYear());
    Require(parts.tm_mon + 1 == dateTime.GetMonth());
    Require(parts.tm_mday == dateTime.GetDay());
    Require(parts.tm_hour == dateTime.GetHour());
    Require(parts.tm_min == dateTime.GetMinute());
    Require(parts.tm_sec == dateTime.GetSecond());
}

void CheckDateTime(const DateTime& dateTime)
{
    Asn1Time time;
    if (dateTime.GetTicks() == 0)
    {
        Require(!time.Set(dateTime));
        return;
    }
    Require(time.Set(dateTime));
    Require(time.Get() != nullptr);
    const String iso = dateTime.ToIso8601String();
    Require(Asn1Time::Asn1TimeToIso8601String(time.Get()) == iso);
    const DateTime back = Asn1Time::Asn1TimeToDateTime(time.Get());
    Require(back.GetTicks() == dateTime.GetTicks() / 10 * 10);
    Require(back.GetKind() == DateTimeKind::Utc);
    RequireSameAsOpenSsl(time.Get(), dateTime);

    const String trimmed = time.DateTimeToTrimmedGeneralizedTime(dateTime);
    Require(trimmed.size() >= 15 && trimmed[trimmed.size() - 1] == 'Z');
    Require(trimmed[trimmed.size() - 2] != '0' || trimmed.GetStdString().find('.') == std::string::npos);
    const bool fits = time.GeneralizedTimeFitsForUtcTime(trimmed);
    Require(time.GetTypeAsString() == (fits ? "UtcTime" : "GeneralizedTime"));
}

void CheckRaw(const ASN1_TIME* raw)
{
    const String iso = Asn1Time::Asn1TimeToIso8601String(raw);
    Require(IsIso8601OrEmpty(iso));
    const DateTime dateTime = Asn1Time::Asn1TimeToDateTime(raw);
    Require(dateTime.IsEmpty() || (dateTime.ToIso8601String() == iso && dateTime.GetKind() == DateTimeKind::Utc));
    Require(!iso.empty() || dateTime.IsEmpty());

    Asn1Time held;
    held = raw;
    Require(held.Get() != nullptr && held.Get() != raw);
    Require(Asn1Time::Asn1TimeToIso8601String(held.Get()) == iso);
    const String type = held.GetTypeAsString();
    Require(!type.empty());
    const int length = ASN1_STRING_length(raw);
    const String text = held.ToString();
    if (length > 0)
    {
        const String data(reinterpret_cast<const char*>(ASN1_STRING_get0_data(raw)), static_cast<std::size_t>(length));
        Require(text == "type=" + type + ", data=" + data);
    }
    else
    {
        Require(text.empty());
    }

    if (!dateTime.IsEmpty())
    {
        if (ASN1_TIME_check(raw) == 1)
        {
            RequireSameAsOpenSsl(raw, dateTime);
        }
        CheckDateTime(dateTime);
    }
}

void CheckIsoText(const std::uint8_t* data, std::size_t size)
{
    const String text(reinterpret_cast<const char*>(data), size);
    DateTime dateTime;
    try
    {
        dateTime = DateTime::FromIso8601String(text);
    }
    catch (const Kiv::Exception&)
    {
        return;
    }
    Require(dateTime.GetKind() == DateTimeKind::Utc);
    Require(dateTime.ToIso8601String() == (size == 19 ? text + ".000000" : text));
    CheckDateTime(dateTime);
}

void CheckYearOfText(const std::uint8_t* data, std::size_t size)
{
    const String text(reinterpret_cast<const char*>(data), size);
    const Asn1Time time;
    try
    {
        (void)time.GeneralizedTimeFitsForUtcTime(text);
    }
    catch (const ArgumentOutOfRangeException&)
    {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EnsureRuntime();
    if (size == 0)
    {
        return 0;
    }
    const std::uint8_t mode = data[0] % 5;
    const std::uint8_t* rest = data + 1;
    const std::size_t restSize = size - 1;
    switch (mode)
    {
    case 0:
        CheckRaw(MakeRaw(V_ASN1_UTCTIME, rest, restSize).get());
        break;
    case 1:
        CheckRaw(MakeRaw(V_ASN1_GENERALIZEDTIME, rest, restSize).get());
        CheckYearOfText(rest, restSize);
        break;
    case 2:
        if (restSize > 0)
        {
            CheckRaw(MakeRaw(rest[0], rest + 1, restSize - 1).get());
        }
        break;
    case 3:
        CheckIsoText(rest, restSize);
        CheckYearOfText(rest, restSize);
        break;
    default:
    {
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < 8 && i < restSize; ++i)
        {
            word |= static_cast<std::uint64_t>(rest[i]) << (8 * i);
        }
        const std::int64_t ticks = static_cast<std::int64_t>((word & ((std::uint64_t{1} << 62) - 1)) %
                                                             static_cast<std::uint64_t>(DateTime::MaxTicks + 1));
        CheckDateTime(DateTime(ticks, (word >> 62) % 2 == 1 ? DateTimeKind::Utc : DateTimeKind::Unspecified));
        break;
    }
    }
    ERR_clear_error();
    return 0;
}
