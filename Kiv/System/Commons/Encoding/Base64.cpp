#include "Kiv/System/Commons/Encoding/Base64.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"

#include <openssl/bio.h>
#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <limits>
#include <memory>
#include <new>

namespace Kiv::System::Commons::Encoding
{

using Diagnostics::Logging::LogFormat;
using Diagnostics::Logging::LogLevel;

namespace
{

// OpenSSL's one-line flag of the base64 filter (BIO_FLAGS_BASE64_NO_NL).
constexpr int noNewLineFlag = 0x100;
static_assert(noNewLineFlag == BIO_FLAGS_BASE64_NO_NL);

struct BioChainDeleter
{
    void operator()(BIO* bio) const noexcept { BIO_free_all(bio); }
};
using BioChain = std::unique_ptr<BIO, BioChainDeleter>;

// Lengths of the String and vector variants pass as 32 bits; a longer input
// must fail rather than be cut short silently.
bool FitsLength(std::size_t size) noexcept
{
    return size <= std::numeric_limits<std::uint32_t>::max();
}

// Three bytes per four characters, less one per "=" of the padding.
std::uint64_t DecodedLength(const char* data, std::uint32_t length) noexcept
{
    std::uint64_t decoded = static_cast<std::uint64_t>(length / 4) * 3;
    for (std::uint32_t i = 1; i <= 2 && i <= length && data[length - i] == '='; ++i)
    {
        --decoded;
    }
    return decoded;
}

// RFC 4648 section 4: characters of the alphabet, then at most two "=" that
// end the text (whose length is a multiple of 4). OpenSSL's filter decodes a
// "=" elsewhere as if it were a letter, which yields bytes the text does not
// hold, so such a text never reaches it.
bool IsWellFormed(const char* data, std::uint32_t length) noexcept
{
    std::uint32_t padding = 0;
    while (padding < 2 && padding < length && data[length - 1 - padding] == '=')
    {
        ++padding;
    }
    const auto inAlphabet = [](char c)
    { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'; };
    return std::all_of(data, data + (length - padding), inAlphabet);
}

const unsigned char* BytesOf(const String& text) noexcept
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

} // namespace

EncodingResult Base64::EncodeInternal(const unsigned char* data, std::uint32_t length, Bytes& output)
{
    auto& logger = GetLog();
    if (data == nullptr || length == 0)
    {
        output.clear();
        return EncodingResult::NoConversion;
    }

    BioChain chain(BIO_new(BIO_f_base64()));
    if (!chain)
    {
        LogFormat(logger, LogLevel::Error, "Failed to create BIO object.");
        return EncodingResult::Error;
    }
    BIO_set_flags(chain.get(), noNewLineFlag);
    BIO* memory = BIO_new(BIO_s_mem());
    if (memory == nullptr)
    {
        LogFormat(logger, LogLevel::Error, "Failed to create BIO memory buffer for data.");
        return EncodingResult::Error;
    }
    BIO_push(chain.get(), memory);

    // BIO_write takes an int; a write that takes less than everything would
    // otherwise end as a shortened text reported as Success.
    if (length > static_cast<std::uint32_t>(INT_MAX)
        || BIO_write(chain.get(), data, static_cast<int>(length)) != static_cast<int>(length))
    {
        LogFormat(logger, LogLevel::Error, "Failed to write data to BIO memory.");
        return EncodingResult::Error;
    }
    if (BIO_ctrl(chain.get(), BIO_CTRL_FLUSH, 0, nullptr) != 1)
    {
        LogFormat(logger, LogLevel::Error, "Failed to flush data to BIO memory.");
        return EncodingResult::Error;
    }
    char* encoded = nullptr;
    const long encodedSize = BIO_get_mem_data(memory, &encoded);
    if (encodedSize < 1 || encoded == nullptr)
    {
        LogFormat(logger, LogLevel::Error, "Failed to get encoded data from BIO memory.");
        return EncodingResult::Error;
    }
    output.assign(encoded, encoded + encodedSize);
    return EncodingResult::Success;
}

EncodingResult Base64::DecodeInternal(const char* data, std::uint32_t length, Bytes& output)
{
    auto& logger = GetLog();
    if (data == nullptr || length == 0)
    {
        output.clear();
        return EncodingResult::NoConversion;
    }
    if (length % 4 != 0)
    {
        LogFormat(logger, LogLevel::Error, "The length of the base64 string is invalid: it must be multiple of 4 but is {}.",
            length);
        output.clear();
        return EncodingResult::InvalidArgument;
    }
    // Both the memory buffer and the read take an int.
    const std::uint64_t bufferSize = static_cast<std::uint64_t>(length / 4) * 3 + 1;
    if (length > static_cast<std::uint32_t>(INT_MAX) || bufferSize > static_cast<std::uint64_t>(INT_MAX))
    {
        LogFormat(logger, LogLevel::Error, "Base64 string length of {0} exceeds the supported limit.", length);
        return EncodingResult::Error;
    }
    if (!IsWellFormed(data, length))
    {
        // Nothing was decoded.
        LogFormat(logger, LogLevel::Error, "The base64 string could not be decoded. Error: {}", 0);
        output.clear();
        return EncodingResult::Error;
    }

    BioChain chain(BIO_new(BIO_f_base64()));
    if (!chain)
    {
        LogFormat(logger, LogLevel::Error, "Failed to create BIO object.");
        return EncodingResult::Error;
    }
    BIO_set_flags(chain.get(), noNewLineFlag);
    // The given length, not "up to the first zero character": the input need
    // not be terminated.
    BIO* memory = BIO_new_mem_buf(data, static_cast<int>(length));
    if (memory == nullptr)
    {
        LogFormat(logger, LogLevel::Error, "Failed to create BIO memory buffer for data.");
        return EncodingResult::Error;
    }
    BIO_push(chain.get(), memory);

    try
    {
        Bytes buffer(static_cast<std::size_t>(bufferSize), 0);
        output.swap(buffer);
    }
    catch (const std::bad_alloc&)
    {
        LogFormat(logger, LogLevel::Error, "There is not enough memory to create a buffer of size {0} for Base64 decoding.",
            bufferSize);
        return EncodingResult::OutOfMemory;
    }

    // The filter stops at the first chunk it cannot decode and returns what it
    // decoded before: only the full length of the text's data is a success,
    // never a silently shortened result.
    const int read = BIO_read(chain.get(), output.data(), static_cast<int>(bufferSize));
    if (read >= 1 && static_cast<std::uint64_t>(read) == DecodedLength(data, length))
    {
        output.resize(static_cast<std::size_t>(read));
        return EncodingResult::Success;
    }
    std::fill(output.begin(), output.end(), 0);
    LogFormat(logger, LogLevel::Error, "The base64 string could not be decoded. Error: {}", read);
    return EncodingResult::Error;
}

EncodingResult Base64::Encode(const Bytes& input, Bytes& output)
{
    if (!FitsLength(input.size()))
    {
        LogFormat(GetLog(), LogLevel::Error, "Failed to write data to BIO memory.");
        return EncodingResult::Error;
    }
    return EncodeInternal(input.data(), static_cast<std::uint32_t>(input.size()), output);
}

EncodingResult Base64::Encode(const Bytes& input, String& output)
{
    Bytes encoded;
    const EncodingResult result = Encode(input, encoded);
    if (result == EncodingResult::Success)
    {
        output.assign(encoded.begin(), encoded.end());
    }
    return result;
}

EncodingResult Base64::Encode(const String& input, Bytes& output)
{
    if (!FitsLength(input.size()))
    {
        LogFormat(GetLog(), LogLevel::Error, "Failed to write data to BIO memory.");
        return EncodingResult::Error;
    }
    return EncodeInternal(BytesOf(input), static_cast<std::uint32_t>(input.size()), output);
}

EncodingResult Base64::Encode(const String& input, String& output)
{
    Bytes encoded;
    const EncodingResult result = Encode(input, encoded);
    if (result == EncodingResult::Success)
    {
        output.assign(encoded.begin(), encoded.end());
    }
    return result;
}

EncodingResult Base64::EncodeUrl(const String& input, String& output)
{
    const EncodingResult result = Encode(input, output);
    if (result != EncodingResult::Success)
    {
        return result;
    }
    for (char& c : output)
    {
        if (c == '+')
        {
            c = '-';
        }
        else if (c == '/')
        {
            c = '_';
        }
    }
    const std::size_t lastData = output.find_last_not_of('=');
    output.resize(lastData == String::npos ? 0 : lastData + 1);
    return result;
}

EncodingResult Base64::EncodeUrl(const String& input, Bytes& output)
{
    String encoded;
    const EncodingResult result = EncodeUrl(input, encoded);
    if (result == EncodingResult::Success)
    {
        output.assign(encoded.begin(), encoded.end());
    }
    return result;
}

EncodingResult Base64::Decode(const String& input, Bytes& output)
{
    if (!FitsLength(input.size()))
    {
        LogFormat(GetLog(), LogLevel::Error, "Base64 string length of {0} exceeds the supported limit.", input.size());
        return EncodingResult::Error;
    }
    return DecodeInternal(input.data(), static_cast<std::uint32_t>(input.size()), output);
}

EncodingResult Base64::Decode(const String& input, String& output)
{
    Bytes decoded;
    const EncodingResult result = Decode(input, decoded);
    if (result == EncodingResult::Success)
    {
        output.assign(decoded.begin(), decoded.end());
    }
    return result;
}

EncodingResult Base64::DecodeUrl(const String& input, Bytes& output)
{
    String standard(input);
    for (char& c : standard)
    {
        if (c == '-')
        {
            c = '+';
        }
        else if (c == '_')
        {
            c = '/';
        }
    }
    while (standard.size() % 4 != 0)
    {
        standard.push_back('=');
    }
    return Decode(standard, output);
}

EncodingResult Base64::DecodeUrl(const String& input, String& output)
{
    Bytes decoded;
    const EncodingResult result = DecodeUrl(input, decoded);
    if (result == EncodingResult::Success)
    {
        output.assign(decoded.begin(), decoded.end());
    }
    return result;
}

} // namespace Kiv::System::Commons::Encoding
