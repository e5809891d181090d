#include "Kiv/System/Commons/Security/Internal/OpenSslEVP_PKEY.hpp"

#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/OutOfMemoryException.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslBio.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kiv::System::Commons::Security::Internal
{

namespace
{

String SystemErrorText(int error)
{
    return String(std::strerror(error));
}

bool WriteFully(int descriptor, const char* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Key files hold secrets and are state: created 0600 from the first byte
// under a temporary name beside the target, flushed, renamed over it and the
// folder flushed, so nobody else ever reads the key and a crash leaves the
// old file or the new one. Returns 0 or the errno of the failed step;
// openFailed tells whether the file could not even be created.
int WriteKeyFileAtomically(const std::string& path, const char* data, std::size_t size, bool& openFailed)
{
    const std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
    {
        folder = ".";
    }
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    openFailed = descriptor < 0;
    if (openFailed)
    {
        return errno;
    }
    int error = 0;
    if (::fchmod(descriptor, 0600) != 0 || !WriteFully(descriptor, data, size) || ::fsync(descriptor) != 0)
    {
        error = errno;
    }
    if (::close(descriptor) != 0 && error == 0)
    {
        error = errno;
    }
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
    {
        error = errno;
    }
    if (error != 0)
    {
        ::unlink(temporary.c_str());
        return error;
    }
    const int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor < 0)
    {
        return errno;
    }
    if (::fsync(folderDescriptor) != 0)
    {
        error = errno;
    }
    ::close(folderDescriptor);
    return error;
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
    const int error =
        WriteKeyFileAtomically(path.GetStdString(), data, size > 0 ? static_cast<std::size_t>(size) : 0, openFailed);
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
