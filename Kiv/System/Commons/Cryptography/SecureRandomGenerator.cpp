#include "Kiv/System/Commons/Cryptography/SecureRandomGenerator.hpp"

#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"

#include <openssl/rand.h>

namespace Kiv::System::Commons::Cryptography
{

class SecureRandomGenerator::Impl
{
public:
    static void Fill(void* buffer, std::size_t length)
    {
        if (length == 0)
        {
            return;
        }
        if (RAND_bytes(static_cast<unsigned char*>(buffer), static_cast<int>(length)) != 1)
        {
            throw InvalidOperationException("Failed to fetch RandomBytes from OpenSSL.\nErrormessage: '{0}'",
                Security::Internal::OpenSslError::GetErrorMessage());
        }
    }

    static void CheckCount(std::uint32_t count)
    {
        if (count > MaxCount)
        {
            throw ArgumentOutOfRangeException("SecureRandomGenerator: Requested {0} bytes, but at most {1} bytes can "
                                              "be retrieved with one call to prevent ressource exhaustion",
                count, MaxCount);
        }
    }
};

SecureRandomGenerator::SecureRandomGenerator()
    : impl(std::make_unique<Impl>())
{
}

SecureRandomGenerator::SecureRandomGenerator(SecureRandomGenerator&& other) noexcept = default;
SecureRandomGenerator& SecureRandomGenerator::operator=(SecureRandomGenerator&& other) noexcept = default;
SecureRandomGenerator::~SecureRandomGenerator() = default;

std::uint8_t SecureRandomGenerator::GetRandomByte() const
{
    std::uint8_t value = 0;
    Impl::Fill(&value, sizeof(value));
    return value;
}

std::uint32_t SecureRandomGenerator::GetRandomUnsignedInt() const
{
    std::uint32_t value = 0;
    Impl::Fill(&value, sizeof(value));
    return value;
}

std::vector<std::uint8_t> SecureRandomGenerator::GetRandomBytes(std::uint32_t count) const
{
    Impl::CheckCount(count);
    std::vector<std::uint8_t> bytes(count);
    Impl::Fill(bytes.data(), bytes.size());
    return bytes;
}

std::vector<std::uint32_t> SecureRandomGenerator::GetRandomUnsignedInts(std::uint32_t count) const
{
    Impl::CheckCount(count);
    std::vector<std::uint32_t> values(count);
    Impl::Fill(values.data(), values.size() * sizeof(std::uint32_t));
    return values;
}

} // namespace Kiv::System::Commons::Cryptography
