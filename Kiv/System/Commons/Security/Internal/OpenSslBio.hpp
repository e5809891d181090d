#pragma once

#include <openssl/types.h>

#include <cstdint>

struct bio_method_st;

namespace Kiv::System::Commons::Security::Internal
{

// Owns one BIO.
class OpenSslBio
{
public:
    // BIO_new with the method (BIO_s_mem, BIO_s_file, ...).
    explicit OpenSslBio(const bio_method_st* method);
    // A read-only memory BIO over the caller's bytes, which are not copied and
    // must outlive the holder.
    OpenSslBio(const void* data, std::uint32_t length);
    ~OpenSslBio();

    OpenSslBio(const OpenSslBio&) = delete;
    OpenSslBio& operator=(const OpenSslBio&) = delete;

    BIO* Get() const noexcept
    {
        return this->bio;
    }

    // Each raises IoException with OpenSSL's error text when the BIO refuses.
    int Reset();
    long Tell();
    // The result of BIO_seek: 0 for file BIOs, the new position for memory BIOs.
    int Seek(std::int32_t offset);

private:
    BIO* bio = nullptr;
};

} // namespace Kiv::System::Commons::Security::Internal
