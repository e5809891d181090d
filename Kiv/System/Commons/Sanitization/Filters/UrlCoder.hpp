#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Sanitization/FilterBase.hpp"
#include "Kiv/System/Commons/Sanitization/Filters/CodingFilterMode.hpp"

namespace Kiv::System::Commons::Sanitization::Filters
{

// Percent-encoding of URL parts (RFC 3986), byte by byte.
class UrlCoder : public FilterBase<String>
{
public:
    UrlCoder(CodingFilterMode mode, String name);

    // EncoderMode: EncodeUrl; DecoderMode: DecodeUrl; None: a copy.
    String Apply(const String& input) const override;

    // Every byte except the unreserved characters (A-Z, a-z, 0-9, "-", ".",
    // "_", "~") becomes "%" and two upper-case hexadecimal digits; a blank
    // becomes "%20", a zero byte "%00".
    static String EncodeUrl(const String& input);

    // Every "%" followed by two hexadecimal digits (either case) becomes that
    // byte, zero included; everything else, "+" and a "%" without two digits
    // after it included, is copied.
    static String DecodeUrl(const String& input);

    CodingFilterMode GetMode() const noexcept { return this->mode; }

private:
    CodingFilterMode mode;
};

} // namespace Kiv::System::Commons::Sanitization::Filters
