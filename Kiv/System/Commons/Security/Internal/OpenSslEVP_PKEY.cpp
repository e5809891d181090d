#include "Kiv/System/Commons/Security/Internal/OpenSslEVP_PKEY.hpp"

#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/OutOfMemoryException.hpp"
#include "Kiv/System/Commons/Security/Internal/KeyFileWriter.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslBio.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <climits>
#include <cstring>

namespace Kiv::System::Commons::Security::Internal
{

namespace
{

String SystemErrorText(int error)
{
    return String(std::strerror(error));
}

} // namespace

OpenSslEVP_PKEY::OpenSslEVP_PKEY()
    : key(EVP_PKEY_new())
{
    if (this->key == nullptr)
    {
        throw OutOfMemoryException("EVP_PKEY_new failed (out of memory){0}", OpenSslError::GetErrorMessage());
    }
}

OpenSslEVP_PKEY::~OpenSslEVP_PKEY()
{
    EVP_PKEY_free(this->key);
}

OpenSslEVP_PKEY& OpenSslEVP_PKEY::operator=(evp_pkey_st* key) noexcept
{
    if (key != this->key)
    {
        EVP_PKEY_free(this->key);
        this->key = key;
    }
    return *this;
}

bool OpenSslEVP_PKEY::loadFromBio(OpenSslBio& bio)
{
    EVP_PKEY* loaded = PEM_read_bio_PrivateKey(bio.Get(), nullptr, nullptr, const_cast<char*>(""));
    if (loaded == nullptr)
    {
        return false;
    }
    *this = loaded;
    return true;
}

bool OpenSslEVP_PKEY::saveToBio(OpenSslBio& bio)
{
    return PEM_write_bio_PrivateKey(bio.Get(), this->key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
}

void OpenSslEVP_PKEY::LoadFromMemoryPEM(const std::vector<std::uint8_t>& bytes)
{
    OpenSslBio bio(BIO_s_mem());
    const bool written = bytes.size() <= static_cast<std::size_t>(INT_MAX) &&
                         (bytes.empty() || BIO_write(bio.Get(), bytes.data(), static_cast<int>(bytes.size())) ==
                                               static_cast<int>(bytes.size()));
    if (!written || BIO_seek(bio.Get(), 0) != 0 || !this->loadFromBio(bio))
    {
        throw Io::IoException("Error loading key Pair from memory error: {0}", OpenSslError::GetErrorMessage());
    }
}

void OpenSslEVP_PKEY::LoadFromFilePEM(const String& path)
{
    OpenSslBio bio(BIO_s_file());
    if (BIO_read_filename(bio.Get(), path.c_str()) <= 0)
    {
        throw Io::IoException("Can not open KeyPair file {0} error: {1}", path, OpenSslError::GetErrorMessage());
    }
    if (!this->loadFromBio(bio))
    {
        throw Io::IoException("Error loading key Pair from {0} error: {1}", path, OpenSslError::GetErrorMessage());
    }
}

void OpenSslEVP_PKEY::SaveToFilePEM(const String& path)
{
    // The PEM text is made in memory first, so that nothing reaches the file
    // system unless the whole key could be written.
    OpenSslBio bio(BIO_s_mem());
    if (!this->saveToBio(bio))
    {
        throw Io::IoException("Cannot save KeyPair to {0} error: {1}", path, OpenSslError::GetErrorMessage());
    }
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.Get(), &data);
    bool openFailed = false;
    const int error = KeyFileWriter::TryWrite(
        path, reinterpret_cast<const std::uint8_t*>(data), size > 0 ? static_cast<std::size_t>(size) : 0, openFailed);
    if (openFailed)
    {
        throw Io::IoException("Cannot open KeyPair file {0} for writing, error: {1}", path, SystemErrorText(error));
    }
    if (error != 0)
    {
        throw Io::IoException("Cannot save KeyPair to {0} error: {1}", path, SystemErrorText(error));
    }
}

} // namespace Kiv::System::Commons::Security::Internal
