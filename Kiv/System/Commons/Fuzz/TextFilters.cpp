// Fuzz target of the text decoders that configuration and service arguments
// reach: durations, percent-decoding, the new-line filter and the check of
// store names, each with the property it promises.
#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Chrono/Duration.hpp"
#include "Kiv/System/Commons/Sanitization/Filters/CodingFilterMode.hpp"
#include "Kiv/System/Commons/Sanitization/Filters/StringFilter.hpp"
#include "Kiv/System/Commons/Sanitization/Filters/UrlCoder.hpp"
#include "Kiv/System/Commons/Security/Internal/StoreNameSanitizer.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{

using Kiv::String;
using Kiv::System::Commons::Chrono::Duration;
using Kiv::System::Commons::Sanitization::Filters::CodingFilterMode;
using Kiv::System::Commons::Sanitization::Filters::StringFilter;
using Kiv::System::Commons::Sanitization::Filters::StringFilterKind;
using Kiv::System::Commons::Sanitization::Filters::UrlCoder;
using Kiv::System::Commons::Security::Internal::StoreNameSanitizer;

void Require(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const String text(reinterpret_cast<const char*>(data), size);

    // A duration read from text reads back the same from the text it writes.
    Duration duration;
    if (Duration::TryParse(text.CStr(), duration) && duration.GetMicroseconds() >= 0)
    {
        (void)duration.GetMicroseconds();
        Duration again;
        Require(Duration::TryParse(duration.ToString().CStr(), again) && again == duration);
    }

    // Decoding never grows a text; decoding what was encoded gives it back.
    const String decoded = UrlCoder::DecodeUrl(text);
    Require(decoded.Length() <= text.Length());
    Require(UrlCoder::DecodeUrl(UrlCoder::EncodeUrl(text)) == text);
    Require(UrlCoder(CodingFilterMode::DecoderMode, "Url").Apply(text) == decoded);

    // The new-line filter leaves no line break and removes nothing else.
    const String filtered = StringFilter(StringFilterKind::NewLine, "Text").ApplyNewLineFilter(text);
    std::size_t breaks = 0;
    for (const char c : text.GetStdString())
    {
        breaks += c == '\r' || c == '\n' ? 1 : 0;
    }
    Require(filtered.Length() + breaks == text.Length());
    Require(!filtered.Contains("\n") && !filtered.Contains("\r"));

    // A store name that passes is one path component that cannot climb out
    // of its folder nor hide itself.
    if (StoreNameSanitizer::CheckStoreName(text))
    {
        const std::string& name = text.GetStdString();
        Require(!name.empty() && name.size() <= StoreNameSanitizer::MaxStoreNameLength && name[0] != '.');
        Require(name.find_first_of("/\\\r\n") == std::string::npos);
    }
    return 0;
}
