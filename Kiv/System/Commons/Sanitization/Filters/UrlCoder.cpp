#include "Kiv/System/Commons/Sanitization/Filters/UrlCoder.hpp"

#include <curl/curl.h>

#include <climits>
#include <memory>
#include <utility>

namespace Kiv::System::Commons::Sanitization::Filters
{

namespace
{

struct CurlFree
{
    void operator()(char* text) const
    {
        curl_free(text);
    }
};

using CurlText = std::unique_ptr<char, CurlFree>;

} // namespace

UrlCoder::UrlCoder(CodingFilterMode mode, String name) : FilterBase<String>(std::move(name)), mode(mode)
{
}

String UrlCoder::Apply(const String& input) const
{
    switch (this->mode)
    {
    case CodingFilterMode::EncoderMode:
        return EncodeUrl(input);
    case CodingFilterMode::DecoderMode:
        return DecodeUrl(input);
    default:
        return input;
    }
}

String UrlCoder::EncodeUrl(const String& input)
{
    // libcurl takes the length as an int; a longer text has no result.
    if (input.size() > static_cast<std::size_t>(INT_MAX))
    {
        return String();
    }
    CurlText encoded(curl_easy_escape(nullptr, input.data(), static_cast<int>(input.size())));
    if (!encoded)
    {
        return String();
    }
    return String(encoded.get());
}

String UrlCoder::DecodeUrl(const String& input)
{
    if (input.size() > static_cast<std::size_t>(INT_MAX))
    {
        return String();
    }
    int length = 0;
    CurlText decoded(curl_easy_unescape(nullptr, input.data(), static_cast<int>(input.size()), &length));
    if (!decoded || length < 0)
    {
        return String();
    }
    // The length libcurl reports keeps decoded zero bytes.
    return String(std::string(decoded.get(), static_cast<std::size_t>(length)));
}

} // namespace Kiv::System::Commons::Sanitization::Filters
