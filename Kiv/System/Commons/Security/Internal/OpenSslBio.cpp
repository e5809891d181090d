#include "Kiv/System/Commons/Security/Internal/OpenSslBio.hpp"

#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/OutOfMemoryException.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"

#include <openssl/bio.h>

#include <climits>

namespace Kiv::System::Commons::Security::Internal
{

OpenSslBio::OpenSslBio(const bio_method_st* method)
    : bio(BIO_new(method))
{
    if (this->bio == nullptr)
    {
        throw OutOfMemoryException("BIO_new failed (out of memory) {0}", OpenSslError::GetErrorMessage());
    }
}

OpenSslBio::OpenSslBio(const void* data, std::uint32_t length)
{
    if (length > static_cast<std::uint32_t>(INT_MAX))
    {
        throw ArgumentOutOfRangeException("length must be <= INT_MAX");
    }
    this->bio = BIO_new_mem_buf(data, static_cast<int>(length));
    if (this->bio == nullptr)
    {
        throw OutOfMemoryException("BIO_new_mem_buf failed (out of memory) {0}", OpenSslError::GetErrorMessage());
    }
}

OpenSslBio::~OpenSslBio()
{
    BIO_free(this->bio);
}

int OpenSslBio::Reset()
{
    if (BIO_reset(this->bio) != 1)
    {
        throw Io::IoException("Cannot reset BIO: {0}", OpenSslError::GetErrorMessage());
    }
    return 1;
}

long OpenSslBio::Tell()
{
    const long position = BIO_tell(this->bio);
    if (position < 0)
    {
        throw Io::IoException("Cannot tell position of BIO: {0}", OpenSslError::GetErrorMessage());
    }
    return position;
}

int OpenSslBio::Seek(std::int32_t offset)
{
    if (offset < 0)
    {
        throw ArgumentOutOfRangeException("offset must not be negative");
    }
    const int result = BIO_seek(this->bio, offset);
    if (result != 0 && result != offset)
    {
        throw Io::IoException("Cannot seek BIO: {0}", OpenSslError::GetErrorMessage());
    }
    return result;
}

} // namespace Kiv::System::Commons::Security::Internal
