#include "Kiv/System/Commons/Security/Asn1Time.hpp"

#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/OutOfMemoryException.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"

#include <openssl/asn1.h>

#include <charconv>
#include <climits>
#include <string>
#include <system_error>

namespace Kiv::System::Commons::Security
{

namespace
{

constexpr int utcTimeType = V_ASN1_UTCTIME;                 // 23
constexpr int generalizedTimeType = V_ASN1_GENERALIZEDTIME; // 24

// Exactly "YYYY-MM-DDTHH:mm:ss.SSSSSS", digits where the form has them.
bool IsIso8601Form(const std::string& text)
{
    static constexpr char form[] = "dddd-dd-ddTdd:dd:dd.dddddd";
    if (text.size() != sizeof(form) - 1)
    {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const bool fits = form[i] == 'd' ? (text[i] >= '0' && text[i] <= '9') : text[i] == form[i];
        if (!fits)
        {
            return false;
        }
    }
    return true;
}

struct Asn1StringDeleter
{
    void operator()(ASN1_STRING* text) const
    {
        ASN1_STRING_free(text);
    }
};

} // namespace

Asn1Time::Asn1Time()
    : time(ASN1_TIME_new())
{
    if (this->time == nullptr)
    {
        throw OutOfMemoryException("ASN1_TIME_new failed (out of memory){0}", Internal::OpenSslError::GetErrorMessage());
    }
}

Asn1Time::~Asn1Time()
{
    ASN1_TIME_free(this->time);
}

Asn1Time& Asn1Time::operator=(const ASN1_TIME* source)
{
    ASN1_TIME_free(this->time);
    this->time = nullptr;
    if (source == nullptr)
    {
        return *this;
    }
    ASN1_STRING* duplicate = ASN1_STRING_dup(source);
    if (duplicate == nullptr)
    {
        throw OutOfMemoryException("{0}", Internal::OpenSslError::GetErrorMessage());
    }
    // A copy of an empty time gets a buffer that OpenSSL leaves unwritten;
    // it must read as empty text.
    if (duplicate->length == 0 && duplicate->data != nullptr)
    {
        duplicate->data[0] = 0;
    }
    this->time = duplicate;
    return *this;
}

bool Asn1Time::Set(const DateTime& dateTime)
{
    if (dateTime.GetTicks() == 0)
    {
        return false;
    }
    std::string text = this->DateTimeToTrimmedGeneralizedTime(dateTime).GetStdString();
    int type = generalizedTimeType;
    if (this->GeneralizedTimeFitsForUtcTime(String(text)))
    {
        text.erase(0, 2);
        type = utcTimeType;
    }
    if (text.size() > static_cast<std::size_t>(INT_MAX))
    {
        throw ArgumentOutOfRangeException("time");
    }
    std::unique_ptr<ASN1_STRING, Asn1StringDeleter> raw(ASN1_STRING_type_new(type));
    if (raw == nullptr || ASN1_STRING_set(raw.get(), text.data(), static_cast<int>(text.size())) != 1)
    {
        throw OutOfMemoryException("{0}", Internal::OpenSslError::GetErrorMessage());
    }
    *this = raw.get();
    return ASN1_TIME_check(this->time) == 1;
}

String Asn1Time::GetTypeAsString() const
{
    if (this->time == nullptr)
    {
        return String();
    }
    const int type = ASN1_STRING_type(this->time);
    if (type == utcTimeType)
    {
        return "UtcTime";
    }
    if (type == generalizedTimeType)
    {
        return "GeneralizedTime";
    }
    return String::Format("unknown({0})", type);
}

String Asn1Time::ToString() const
{
    if (this->time == nullptr)
    {
        return "null";
    }
    const int length = ASN1_STRING_length(this->time);
    if (length <= 0 || ASN1_STRING_get0_data(this->time) == nullptr)
    {
        return String();
    }
    const String data(reinterpret_cast<const char*>(ASN1_STRING_get0_data(this->time)), static_cast<std::size_t>(length));
    return String::Format("type={0}, data={1}", this->GetTypeAsString(), data);
}

String Asn1Time::Asn1TimeToIso8601String(const ASN1_TIME* time)
{
    if (time == nullptr || ASN1_STRING_get0_data(time) == nullptr || ASN1_STRING_length(time) <= 0)
    {
        return String();
    }
    const std::size_t length = static_cast<std::size_t>(ASN1_STRING_length(time));
    std::string text(reinterpret_cast<const char*>(ASN1_STRING_get0_data(time)), length);
    if (!text.empty() && text.back() == 'Z')
    {
        text.pop_back();
    }
    switch (ASN1_STRING_type(time))
    {
    case utcTimeType:
        if (length < 10)
        {
            return String();
        }
        text.insert(0, text[0] > '4' ? "19" : "20");
        if (text.size() < 12 || text.size() > 14)
        {
            return String();
        }
        break;
    case generalizedTimeType:
        if (length < 12 || text.size() < 12 || text.size() > 21)
        {
            return String();
        }
        break;
    default:
        return String();
    }
    if (text.size() < 14)
    {
        text.append(14 - text.size(), '0');
    }
    if (text.size() < 15)
    {
        text += ".000000";
    }
    else if (text.size() < 21)
    {
        text.append(21 - text.size(), '0');
    }
    text.insert(4, 1, '-');
    text.insert(7, 1, '-');
    text.insert(10, 1, 'T');
    text.insert(13, 1, ':');
    text.insert(16, 1, ':');
    // The raw characters are not checked on the way; whatever is not a digit
    // where the form has one (a letter, a time-zone offset, a fraction without
    // seconds) would leave text that only looks like a time in store listings.
    if (!IsIso8601Form(text))
    {
        return String();
    }
    return String(std::move(text));
}

DateTime Asn1Time::Asn1TimeToDateTime(const ASN1_TIME* time)
{
    const String text = Asn1TimeToIso8601String(time);
    if (text.IsEmpty())
    {
        return DateTime();
    }
    try
    {
        return DateTime::FromIso8601String(text);
    }
    catch (const Kiv::Exception&)
    {
        return DateTime();
    }
}

String Asn1Time::DateTimeToTrimmedGeneralizedTime(const DateTime& dateTime) const
{
    std::string text = dateTime.ToIso8601String().GetStdString();
    for (const std::size_t position : {16, 13, 10, 7, 4})
    {
        if (position < text.size())
        {
            text.erase(position, 1);
        }
    }
    while (!text.empty() && text.back() == '0')
    {
        text.pop_back();
    }
    if (!text.empty() && text.back() == '.')
    {
        text.pop_back();
    }
    text += 'Z';
    return String(std::move(text));
}

bool Asn1Time::GeneralizedTimeFitsForUtcTime(const String& generalizedTime) const
{
    const std::size_t yearLength = generalizedTime.size() < 4 ? generalizedTime.size() : 4;
    unsigned int year = 0;
    const auto [end, error] = std::from_chars(generalizedTime.data(), generalizedTime.data() + yearLength, year);
    (void)end;
    if (error != std::errc())
    {
        throw ArgumentOutOfRangeException(
            "year part of the time cannot be converted to unsigned: {0}", std::make_error_code(error).message());
    }
    return year >= 1950 && year <= 2049 && generalizedTime.GetStdString().find('.') == std::string::npos;
}

} // namespace Kiv::System::Commons::Security
