#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/DateTime.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <openssl/types.h>

namespace Kiv::System::Commons::Security
{

// Owns one OpenSSL ASN.1 time (UTCTime or GeneralizedTime), possibly none,
// and converts between it, DateTime and ISO 8601 text of the form
// "YYYY-MM-DDTHH:mm:ss.SSSSSS" (the empty text for no valid time).
class Asn1Time : private Diagnostics::Logging::Loggable<Asn1Time>
{
public:
    // A new, empty time; OutOfMemoryException when OpenSSL gives none.
    Asn1Time();
    ~Asn1Time();

    Asn1Time(const Asn1Time&) = delete;
    Asn1Time& operator=(const Asn1Time&) = delete;

    // Holds a duplicate of the time, or no time for null;
    // OutOfMemoryException when the duplicate cannot be made.
    Asn1Time& operator=(const ASN1_TIME* time);

    // Null when no time is held; ownership stays here.
    const ASN1_TIME* Get() const noexcept
    {
        return this->time;
    }

    // Stores d as UTCTime when its year lies in 1950..2049 and it has no
    // fraction of a second, else as GeneralizedTime; true when OpenSSL accepts
    // the stored time. The empty DateTime gives false and changes nothing.
    bool Set(const DateTime& dateTime);

    String GetTypeAsString() const;
    String ToString() const;

    // Never throw for a bad time: the empty text, or the empty DateTime.
    static String Asn1TimeToIso8601String(const ASN1_TIME* time);
    static DateTime Asn1TimeToDateTime(const ASN1_TIME* time);

    // "YYYYMMDDHHmmss", the fraction without trailing zeros when there is
    // one, and "Z".
    String DateTimeToTrimmedGeneralizedTime(const DateTime& dateTime) const;
    // ArgumentOutOfRangeException when no year can be read.
    bool GeneralizedTimeFitsForUtcTime(const String& generalizedTime) const;

private:
    ASN1_TIME* time = nullptr;
};

} // namespace Kiv::System::Commons::Security
