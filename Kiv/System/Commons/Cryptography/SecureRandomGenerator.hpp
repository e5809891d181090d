#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv::System::Commons::Cryptography
{

// Cryptographically secure random bytes from OpenSSL's default generator;
// no state or seed of its own, so calls may come from any thread.
class SecureRandomGenerator
{
public:
    class Impl;

    // The largest request of one call, in bytes or in values.
    static constexpr std::uint32_t MaxCount = 4096;

    SecureRandomGenerator();
    SecureRandomGenerator(SecureRandomGenerator&& other) noexcept;
    SecureRandomGenerator& operator=(SecureRandomGenerator&& other) noexcept;
    ~SecureRandomGenerator();

    SecureRandomGenerator(const SecureRandomGenerator&) = delete;
    SecureRandomGenerator& operator=(const SecureRandomGenerator&) = delete;

    // Each raises InvalidOperationException with OpenSSL's error text when the
    // generator fails; the vector forms raise ArgumentOutOfRangeException for
    // a count above MaxCount before anything is drawn.
    std::uint8_t GetRandomByte() const;
    // Four random bytes in the machine's byte order.
    std::uint32_t GetRandomUnsignedInt() const;
    std::vector<std::uint8_t> GetRandomBytes(std::uint32_t count) const;
    std::vector<std::uint32_t> GetRandomUnsignedInts(std::uint32_t count) const;

private:
    std::unique_ptr<Impl> impl;
};

} // namespace Kiv::System::Commons::Cryptography
