// Fuzz target of the Base64 decoder and the UTF-8/UTF-16 conversions.
#include "Kiv/AppDomain.hpp"
#include "Kiv/BasicString.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Encoding/Base64.hpp"
#include "Kiv/System/Commons/Encoding/EncodingResult.hpp"
#include "Kiv/System/Commons/Encoding/Utf16.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

using Kiv::String;
using Kiv::System::Commons::Encoding::Base64;
using Kiv::System::Commons::Encoding::EncodingResult;
using Kiv::System::Commons::Encoding::Utf16;

void Require(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

// Base64 logs its failures through its class logger, which needs the
// process's log manager; logging is off so the run stays quiet.
void SetUpProcessOnce()
{
    static const bool done = []
    {
        Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
        Kiv::System::Ve::Internal::ServiceFactory::CreateServiceFactory();
        Kiv::System::Commons::Diagnostics::Logging::LogManager::Create(
            Kiv::System::Commons::Diagnostics::Logging::LogLevel::Off, nullptr, false, nullptr);
        return true;
    }();
    (void)done;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetUpProcessOnce();

    // Exactly the given bytes, in a buffer of their own size, so that any read
    // beyond them is caught.
    std::vector<char> text(data, data + size);
    Base64::Bytes decoded;
    const EncodingResult result = Base64::DecodeInternal(text.data(), static_cast<std::uint32_t>(size), decoded);
    if (result == EncodingResult::Success)
    {
        Require(!decoded.empty() && decoded.size() <= size / 4 * 3);
    }
    Base64::Bytes url;
    (void)Base64::DecodeUrl(String(text.data(), text.size()), url);

    // UTF-8 that converts completely comes back byte for byte.
    std::vector<char16_t> utf16(size + 1);
    std::uint32_t units = 0;
    const EncodingResult fromUtf8 = Utf16::ConvertFromUtf8(text.data(), static_cast<std::uint32_t>(size), utf16.data(),
        static_cast<std::uint32_t>(size), units);
    Require(units <= size && utf16[units] == 0);
    if (fromUtf8 == EncodingResult::Success)
    {
        std::vector<char> utf8(size + 1);
        std::uint32_t bytes = 0;
        Require(Utf16::ConvertToUtf8(utf16.data(), units, utf8.data(), static_cast<std::uint32_t>(size), bytes)
            == EncodingResult::Success);
        Require(bytes == size && std::memcmp(utf8.data(), data, size) == 0);
    }

    // The same bytes read as UTF-16 units.
    std::vector<char16_t> units16(size / 2);
    std::memcpy(units16.data(), data, units16.size() * 2);
    std::vector<char> utf8(size * 2 + 1);
    std::uint32_t written = 0;
    (void)Utf16::ConvertToUtf8(units16.data(), static_cast<std::uint32_t>(units16.size()), utf8.data(),
        static_cast<std::uint32_t>(size * 2), written);
    Require(written <= size * 2 && utf8[written] == 0);
    return 0;
}
