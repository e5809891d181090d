#include "Tools/overlaycrypt/TokenHelpers.hpp"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>

namespace Tools::overlaycrypt {

std::string Base64Encode(const Bytes& bytes)
{
    // EVP_EncodeBlock takes an int length: encode in chunks of a multiple of 3 bytes.
    constexpr std::size_t chunk = 3 * 1024 * 1024;
    std::string result;
    result.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t offset = 0; offset < bytes.size(); offset += chunk)
    {
        std::size_t n = std::min(chunk, bytes.size() - offset);
        std::string out((n + 2) / 3 * 4 + 1, '\0');
        int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data() + offset, static_cast<int>(n));
        out.resize(written < 0 ? 0 : static_cast<std::size_t>(written));
        result += out;
    }
    return result;
}

Bytes Base64Decode(const std::string& text)
{
    if (text.empty())
    {
        return {};
    }
    std::unique_ptr<EVP_ENCODE_CTX, void (*)(EVP_ENCODE_CTX*)> ctx(EVP_ENCODE_CTX_new(), EVP_ENCODE_CTX_free);
    if (!ctx)
    {
        return {};
    }
    EVP_DecodeInit(ctx.get());
    Bytes result;
    result.reserve(text.size() / 4 * 3 + 3);
    constexpr std::size_t chunk = 64 * 1024;
    unsigned char out[chunk / 4 * 3 + 80];
    for (std::size_t offset = 0; offset < text.size(); offset += chunk)
    {
        std::size_t n = std::min(chunk, text.size() - offset);
        int outLength = 0;
        if (EVP_DecodeUpdate(ctx.get(), out, &outLength,
                             reinterpret_cast<const unsigned char*>(text.data() + offset), static_cast<int>(n)) < 0)
        {
            return {};
        }
        result.insert(result.end(), out, out + outLength);
    }
    int outLength = 0;
    if (EVP_DecodeFinal(ctx.get(), out, &outLength) < 0)
    {
        return {};
    }
    result.insert(result.end(), out, out + outLength);
    return result;
}

std::string ReadTpmVersion(const std::string& versionFile)
{
    // exists() throws for errors other than absence, which is the error to raise.
    if (!std::filesystem::exists(std::filesystem::path(versionFile)))
    {
        return {};
    }
    std::ifstream in(versionFile);
    std::string line;
    if (!in || !std::getline(in, line))
    {
        return {};
    }
    return line;
}

bool FillRandom(Bytes& bytes)
{
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
    {
        return false;
    }
    return RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) == 1;
}

} // namespace Tools::overlaycrypt
