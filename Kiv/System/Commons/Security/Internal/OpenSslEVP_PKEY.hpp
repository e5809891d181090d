#pragma once

#include "Kiv/BasicString.hpp"

#include <openssl/types.h>

#include <cstdint>
#include <vector>

namespace Kiv::System::Commons::Security::Internal
{

class OpenSslBio;

// Owns one key object and moves it to and from PEM.
class OpenSslEVP_PKEY
{
public:
    // An empty key object; OutOfMemoryException when OpenSSL gives none.
    OpenSslEVP_PKEY();
    ~OpenSslEVP_PKEY();

    OpenSslEVP_PKEY(const OpenSslEVP_PKEY&) = delete;
    OpenSslEVP_PKEY& operator=(const OpenSslEVP_PKEY&) = delete;

    // Frees the held key and takes ownership of the given one.
    OpenSslEVP_PKEY& operator=(evp_pkey_st* key) noexcept;

    EVP_PKEY* Get() const noexcept
    {
        return this->key;
    }

    // A PEM private key, read with the empty pass phrase; the held key is
    // replaced only when one was read.
    bool loadFromBio(OpenSslBio& bio);
    // The held key as an unencrypted PEM private key.
    bool saveToBio(OpenSslBio& bio);

    // Each raises IoException with OpenSSL's error text on failure.
    void LoadFromMemoryPEM(const std::vector<std::uint8_t>& bytes);
    void LoadFromFilePEM(const String& path);
    // The file is replaced atomically and readable by its owner only.
    void SaveToFilePEM(const String& path);

private:
    EVP_PKEY* key = nullptr;
};

} // namespace Kiv::System::Commons::Security::Internal
