#include "Kiv/System/Commons/Security/Internal/KeyFileWriter.hpp"

#include "Kiv/System/Commons/Io/IoException.hpp"

#include <cerrno>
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

bool WriteFully(int descriptor, const std::uint8_t* data, std::size_t size)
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

} // namespace

int KeyFileWriter::TryWrite(
    const String& path, const std::uint8_t* data, std::size_t size, bool& openFailed, unsigned mode)
{
    const std::filesystem::path target(path.GetStdString());
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
    {
        folder = ".";
    }
    // mkostemp creates the file with mode 0600 whatever the umask.
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on "." + string.
    std::string name(".");
    name += target.filename().string();
    name += ".XXXXXX";
    std::string temporary = (folder / name).string();
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    openFailed = descriptor < 0;
    if (openFailed)
    {
        return errno;
    }
    int error = 0;
    // Also when the file system gave other bits: nothing is written before.
    if (::fchmod(descriptor, static_cast<mode_t>(mode & 0600)) != 0 || !WriteFully(descriptor, data, size) || ::fsync(descriptor) != 0)
    {
        error = errno;
    }
    if (::close(descriptor) != 0 && error == 0)
    {
        error = errno;
    }
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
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

void KeyFileWriter::Write(const String& path, const std::vector<std::uint8_t>& bytes)
{
    bool openFailed = false;
    const int error = TryWrite(path, bytes.data(), bytes.size(), openFailed);
    if (openFailed)
    {
        throw Io::IoException(
            "Cannot open KeyPair file {0} for writing, error: {1}", path, String(std::strerror(error)));
    }
    if (error != 0)
    {
        throw Io::IoException("Cannot save KeyPair to {0} error: {1}", path, String(std::strerror(error)));
    }
}

} // namespace Kiv::System::Commons::Security::Internal
