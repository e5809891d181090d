#include "Kiv/System/Commons/Ipc/SharedMemory.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/interprocess/creation_tags.hpp>
#include <boost/interprocess/errors.hpp>
#include <boost/interprocess/exceptions.hpp>
#include <boost/interprocess/permissions.hpp>
#include <boost/interprocess/shared_memory_object.hpp>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>

#include "Kiv/System/Commons/ArgumentNullException.hpp"

namespace Kiv::System::Commons::Ipc
{

namespace
{

namespace bip = boost::interprocess;

// The segment vanished between a failed creation and the opening each time
// (another process removed it meanwhile); more tries than that are a fault.
constexpr int openOrCreateAttempts = 100;

std::string WithLeadingSlash(const char* name)
{
    std::string result;
    if (name[0] != '/')
    {
        result.push_back('/');
    }
    result.append(name);
    return result;
}

} // namespace

SharedMemory::SharedMemory(const char* name, std::uint32_t size, std::chrono::milliseconds setUpLimit)
{
    if (name == nullptr)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "name");
    }
    this->name = name;
    // Built into a temporary first: a failure leaves nothing mapped.
    ManagedSegment opened = OpenOrCreate(name, size, setUpLimit);
    this->segment.swap(opened);
}

SharedMemory::SharedMemory(const char* name, bip::open_only_t, std::chrono::milliseconds setUpLimit)
{
    if (name == nullptr)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "name");
    }
    this->name = name;
    WaitForSetUp(name, setUpLimit);
    ManagedSegment opened(bip::open_only, name);
    this->segment.swap(opened);
}

SharedMemory::~SharedMemory() = default;

SharedMemory::ManagedSegment SharedMemory::OpenOrCreate(const char* name, std::uint32_t size,
                                                       std::chrono::milliseconds setUpLimit)
{
    // Creation and opening are tried apart (as the library's open-or-create
    // does inside) so that a segment this process created is known and its
    // rights can be checked.
    for (int attempt = 1;; ++attempt)
    {
        try
        {
            ManagedSegment created(bip::create_only, name, size, nullptr, bip::permissions(CreatedSegmentMode));
            RestrictAccess(name);
            return created;
        }
        catch (const bip::interprocess_exception& e)
        {
            if (e.get_error_code() != bip::already_exists_error)
            {
                throw;
            }
        }
        try
        {
            WaitForSetUp(name, setUpLimit);
            return ManagedSegment(bip::open_only, name);
        }
        catch (const bip::interprocess_exception& e)
        {
            if (e.get_error_code() != bip::not_found_error || attempt >= openOrCreateAttempts)
            {
                throw;
            }
        }
    }
}

void SharedMemory::WaitForSetUp(const char* name, std::chrono::milliseconds limit)
{
    // The library's header word at the start of the segment: 0 not set up,
    // 1 being set up, 2 ready, 3 corrupted. A creator that died before it
    // wrote 2 leaves it at 0 or 1 (or the segment without a size) for good.
    constexpr std::uint32_t settingUp = 1;
    const std::string objectName = WithLeadingSlash(name);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        const int descriptor = ::shm_open(objectName.c_str(), O_RDONLY | O_CLOEXEC, 0);
        if (descriptor < 0)
        {
            if (errno == ENOENT)
            {
                return;
            }
            throw bip::interprocess_exception(bip::error_info(errno));
        }
        std::uint32_t state = 0;
        struct stat status
        {
        };
        if (::fstat(descriptor, &status) == 0 && status.st_size >= static_cast<off_t>(sizeof state))
        {
            void* const header = ::mmap(nullptr, sizeof state, PROT_READ, MAP_SHARED, descriptor, 0);
            if (header != MAP_FAILED)
            {
                state = __atomic_load_n(static_cast<const std::uint32_t*>(header), __ATOMIC_ACQUIRE);
                ::munmap(header, sizeof state);
            }
        }
        ::close(descriptor);
        if (state > settingUp)
        {
            // Ready, or corrupted, which the library reports.
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline)
        {
            throw bip::interprocess_exception(bip::error_info(bip::timeout_when_waiting_error));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void SharedMemory::RestrictAccess(const char* name)
{
    // The library sets the rights after creating the object, independent of
    // the umask, but does not check the result: a segment left open to other
    // users must not be used.
    const std::string objectName = WithLeadingSlash(name);
    const int descriptor = ::shm_open(objectName.c_str(), O_RDONLY, 0);
    int error = 0;
    if (descriptor < 0)
    {
        error = errno;
    }
    else
    {
        struct stat status
        {
        };
        if (::fstat(descriptor, &status) != 0)
        {
            error = errno;
        }
        else if ((status.st_mode & 07777) != CreatedSegmentMode && ::fchmod(descriptor, CreatedSegmentMode) != 0)
        {
            error = errno;
        }
        ::close(descriptor);
    }
    if (error != 0)
    {
        // Nobody may use a segment whose rights are unknown; it was created
        // here, so it is removed again.
        bip::shared_memory_object::remove(name);
        throw bip::interprocess_exception(bip::error_info(error));
    }
}

} // namespace Kiv::System::Commons::Ipc
