#include "Kiv/Plc/Commons/Internal/Esm/SharedSegmentNaming.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/interprocess/errors.hpp>
#include <boost/interprocess/exceptions.hpp>

#include <cerrno>
#include <limits>
#include <mutex>

namespace Kiv::Plc::Commons::Internal::Esm
{

namespace
{

namespace bip = boost::interprocess;

std::mutex suffixLock;
// Guarded by suffixLock.
std::string nameSuffix;

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t position = text.find(from); position != std::string::npos;
         position = text.find(from, position + to.size()))
    {
        text.replace(position, from.size(), to);
    }
    return text;
}

} // namespace

void SharedSegmentNaming::SetNameSuffix(const std::string& suffix)
{
    const std::lock_guard<std::mutex> guard(suffixLock);
    nameSuffix = suffix;
}

std::string SharedSegmentNaming::GetNameSuffix()
{
    const std::lock_guard<std::mutex> guard(suffixLock);
    return nameSuffix;
}

std::string SharedSegmentNaming::NameOf(const std::string& typeName)
{
    std::string name = Replaced(typeName, "::", "_");
    name = Replaced(name, "<", "$");
    name = Replaced(name, ">", "$");
    return "/" + name + GetNameSuffix();
}

std::uint32_t SharedSegmentNaming::SizeOfExisting(const std::string& name)
{
    const int descriptor = ::shm_open(name.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (descriptor < 0)
    {
        if (errno == ENOENT)
        {
            throw bip::interprocess_exception(bip::error_info(bip::not_found_error));
        }
        throw bip::interprocess_exception(bip::error_info(errno));
    }
    struct stat status
    {
    };
    const int result = ::fstat(descriptor, &status);
    const int error = errno;
    ::close(descriptor);
    if (result != 0)
    {
        throw bip::interprocess_exception(bip::error_info(error));
    }
    if (status.st_size <= 0 || static_cast<std::uint64_t>(status.st_size) > std::numeric_limits<std::uint32_t>::max())
    {
        throw bip::interprocess_exception(bip::error_info(bip::size_error));
    }
    return static_cast<std::uint32_t>(status.st_size);
}

void SharedSegmentNaming::Remove(const std::string& name) noexcept
{
    ::shm_unlink(name.c_str());
}

} // namespace Kiv::Plc::Commons::Internal::Esm
