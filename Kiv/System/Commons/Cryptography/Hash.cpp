#include "Kiv/System/Commons/Cryptography/Hash.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Io/File.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/NotSupportedException.hpp"
#include "Kiv/System/Commons/Sanitization/Filters/StringFilter.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"

#include <openssl/evp.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace Kiv::System::Commons::Cryptography
{

using Diagnostics::Logging::LogFormat;
using Diagnostics::Logging::LogLevel;

namespace
{

constexpr const char* contextFailed = "Failed to create hash context.";
constexpr const char* updateFailed = "Failed to update hash.";
constexpr const char* finalFailed = "Failed to set hash.";
constexpr const char* readFailed = "Failed to read complete file to calculate hash.";

// Outcome of a digest: the text, or the step that failed.
struct DigestResult
{
    const char* failure = nullptr;
    String digest;
};

class DigestContext
{
public:
    DigestContext() = default;
    ~DigestContext()
    {
        EVP_MD_CTX_free(this->context);
    }

    DigestContext(const DigestContext&) = delete;
    DigestContext& operator=(const DigestContext&) = delete;

    bool Init(HashAlgorithm algorithm)
    {
        this->context = EVP_MD_CTX_new();
        const EVP_MD* md = algorithm == HashAlgorithm::Sha512 ? EVP_sha512() : EVP_sha256();
        return this->context != nullptr && EVP_DigestInit(this->context, md) == 1;
    }

    bool Update(const void* data, std::size_t length)
    {
        return EVP_DigestUpdate(this->context, data, length) == 1;
    }

    bool Final(String& digest)
    {
        std::array<unsigned char, 64> buffer{};
        unsigned int length = 0;
        if (EVP_DigestFinal(this->context, buffer.data(), &length) != 1 || length > buffer.size())
        {
            return false;
        }
        // Into a fixed buffer and then one string: appending character by
        // character was a fifth of the time of digesting a short input.
        static constexpr char digits[] = "0123456789abcdef";
        std::array<char, 2 * 64> text;
        for (unsigned int i = 0; i < length; ++i)
        {
            text[2 * i] = digits[buffer[i] >> 4];
            text[2 * i + 1] = digits[buffer[i] & 0x0F];
        }
        digest = String(text.data(), 2 * static_cast<std::size_t>(length));
        return true;
    }

private:
    EVP_MD_CTX* context = nullptr;
};

// Names and texts that end in log lines are kept to one line.
String OneLine(const String& text)
{
    static const Sanitization::Filters::StringFilter filter(Sanitization::Filters::StringFilterKind::NewLine, "Hash");
    return filter.Apply(text);
}

} // namespace

class Hash::Impl
{
public:
    explicit Impl(HashAlgorithm algorithm)
        : algorithm(algorithm)
    {
    }

    DigestResult Digest(const void* data, std::size_t length) const
    {
        DigestResult result;
        DigestContext context;
        if (!context.Init(this->algorithm))
        {
            result.failure = contextFailed;
        }
        // A null range with a length would be read from address zero.
        else if ((data == nullptr && length != 0) || !context.Update(data, length))
        {
            result.failure = updateFailed;
        }
        else if (!context.Final(result.digest))
        {
            result.failure = finalFailed;
        }
        ClearErrorsOnFailure(result);
        return result;
    }

    // The caller has checked that the file exists.
    DigestResult DigestFile(const String& path) const
    {
        DigestResult result;
        // Close-on-exec ("e"): a child started meanwhile must not inherit it.
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rbe"), &std::fclose);
        // A file that exists but cannot be opened would otherwise yield the
        // digest of no data, reported as success.
        if (!file)
        {
            result.failure = readFailed;
            return result;
        }
        DigestContext context;
        if (!context.Init(this->algorithm))
        {
            result.failure = contextFailed;
            ClearErrorsOnFailure(result);
            return result;
        }
        std::array<char, 4096> buffer;
        for (std::size_t read = 0; (read = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0;)
        {
            if (!context.Update(buffer.data(), read))
            {
                result.failure = updateFailed;
                break;
            }
        }
        if (result.failure == nullptr)
        {
            if (std::ferror(file.get()) != 0)
            {
                result.failure = readFailed;
            }
            else if (!context.Final(result.digest))
            {
                result.failure = finalFailed;
            }
        }
        ClearErrorsOnFailure(result);
        return result;
    }

private:
    // The failure is reported by its step; what OpenSSL queued for it would
    // otherwise be blamed on the thread's next, unrelated OpenSSL call.
    static void ClearErrorsOnFailure(const DigestResult& result)
    {
        if (result.failure != nullptr)
        {
            Security::Internal::OpenSslError::ClearErrorStack();
        }
    }

    HashAlgorithm algorithm;
};

Hash::Hash(HashAlgorithm algorithm)
{
    if (algorithm != HashAlgorithm::Sha256 && algorithm != HashAlgorithm::Sha512)
    {
        throw NotSupportedException("Hash algorithm {} is not supported", algorithm);
    }
    this->impl = std::make_unique<Impl>(algorithm);
}

Hash::Hash(Hash&& other) noexcept = default;
Hash& Hash::operator=(Hash&& other) noexcept = default;
Hash::~Hash() = default;

String Hash::ProcessString(const String& text) const
{
    return this->ProcessString(text.data(), text.size());
}

String Hash::ProcessString(const std::vector<std::uint8_t>& bytes) const
{
    return this->ProcessString(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

String Hash::ProcessString(const char* data, std::size_t length) const
{
    DigestResult result = this->impl->Digest(data, length);
    if (result.failure != nullptr)
    {
        throw InvalidOperationException("Failed to hash string: {}", result.failure);
    }
    return std::move(result.digest);
}

bool Hash::TryProcessString(const String& text, String& digest) const
{
    return this->TryProcessString(text.data(), text.size(), digest);
}

bool Hash::TryProcessString(const std::vector<std::uint8_t>& bytes, String& digest) const
{
    return this->TryProcessString(reinterpret_cast<const char*>(bytes.data()), bytes.size(), digest);
}

bool Hash::TryProcessString(const char* data, std::size_t length, String& digest) const
{
    DigestResult result = this->impl->Digest(data, length);
    if (result.failure != nullptr)
    {
        LogFormat(log, LogLevel::Error, "Failed to hash string: {}", result.failure);
        return false;
    }
    digest = std::move(result.digest);
    return true;
}

String Hash::ProcessFile(const String& path) const
{
    if (!Io::File::Exists(path))
    {
        throw Io::NotExistException(Io::NotExistException::defaultMessage, path);
    }
    DigestResult result = this->impl->DigestFile(path);
    if (result.failure != nullptr)
    {
        throw InvalidOperationException("Failed to hash file '{}': {}", path, result.failure);
    }
    return std::move(result.digest);
}

bool Hash::TryProcessFile(const String& path, String& digest) const
{
    bool exists = false;
    try
    {
        exists = Io::File::Exists(path);
    }
    catch (const Kiv::Exception& e)
    {
        // The query itself failed (a path too long, access denied on a
        // parent): a Try twin reports it and goes on.
        LogFormat(log, LogLevel::Error, "Failed to hash file '{}': {}", OneLine(path), OneLine(e.GetMessage()));
        return false;
    }
    if (!exists)
    {
        LogFormat(log, LogLevel::Error, "Failed to hash file '{}'", OneLine(path));
        return false;
    }
    DigestResult result = this->impl->DigestFile(path);
    if (result.failure != nullptr)
    {
        LogFormat(log, LogLevel::Error, "Failed to hash file '{}': {}", OneLine(path), result.failure);
        return false;
    }
    digest = std::move(result.digest);
    return true;
}

} // namespace Kiv::System::Commons::Cryptography
