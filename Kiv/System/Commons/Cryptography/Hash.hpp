#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Cryptography/HashAlgorithm.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Kiv::System::Commons::Cryptography
{

// SHA-256 or SHA-512 digests of strings, bytes and files, as lower-case
// hexadecimal text (two digits a byte, no separators).
//
// No digest state lives between calls: every call makes and frees its own
// context, so calls on one object may come from several threads.
class Hash : private Diagnostics::Logging::Loggable<Hash>
{
public:
    class Impl;

    // NotSupportedException for every algorithm but Sha256 and Sha512.
    explicit Hash(HashAlgorithm algorithm);
    Hash(Hash&& other) noexcept;
    Hash& operator=(Hash&& other) noexcept;
    ~Hash();

    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;

    Impl* GetImpl() noexcept
    {
        return this->impl.get();
    }

    const Impl* GetImpl() const noexcept
    {
        return this->impl.get();
    }

    // InvalidOperationException "Failed to hash string: ..." on failure.
    String ProcessString(const String& text) const;
    String ProcessString(const std::vector<std::uint8_t>& bytes) const;
    String ProcessString(const char* data, std::size_t length) const;

    // false and one Error line on failure; digest is then left unchanged.
    bool TryProcessString(const String& text, String& digest) const;
    bool TryProcessString(const std::vector<std::uint8_t>& bytes, String& digest) const;
    bool TryProcessString(const char* data, std::size_t length, String& digest) const;

    // Io::NotExistException for a missing file, InvalidOperationException
    // "Failed to hash file '...': ..." for any other failure.
    String ProcessFile(const String& path) const;
    bool TryProcessFile(const String& path, String& digest) const;

private:
    std::unique_ptr<Impl> impl;
};

} // namespace Kiv::System::Commons::Cryptography
