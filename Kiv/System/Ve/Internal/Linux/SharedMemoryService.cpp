#include "Kiv/System/Ve/Internal/Linux/SharedMemoryService.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "Kiv/Exception.hpp"
#include "Kiv/System/Ve/Exceptions/VeException.hpp"
#include "Kiv/System/Ve/Internal/Linux/ErrorText.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

SharedMemoryService::SharedMemoryService(const Kiv::BasicString<char>& name, std::uint32_t size,
                                         ISharedMemoryService::mode openMode)
    : SharedMemoryServiceBase("SharedMemoryService", ServiceType::SharedMemory, true, name, size)
{
    if (openMode == ISharedMemoryService::Create)
    {
        Create();
    }
    else
    {
        Open();
    }
}

SharedMemoryService::~SharedMemoryService()
{
    try
    {
        Close();
    }
    catch (const Kiv::Exception& e)
    {
        std::cerr << "WARN: " << GetObjectName().c_str() << ": " << e.GetMessage().c_str() << std::endl;
    }
}

void SharedMemoryService::Create()
{
    const Kiv::String& name = GetSharedMemoryName();
    // Asking for 0600 first means the umask can only narrow the mode while the
    // segment is already visible; fchmod then sets exactly SegmentMode.
    const int opened = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (opened < 0)
    {
        const int error = errno;
        throw Kiv::Exception("{0}: Shared Memory <{1}> could not be created: {2}", "Create", name, ErrorText(error));
    }
    descriptor = opened;
    try
    {
        if (fchmod(descriptor, static_cast<mode_t>(SegmentMode)) != 0)
        {
            const int error = errno;
            throw Kiv::Exception("{0}: Shared Memory <{1}> could not be created: {2}", "Create", name,
                                 ErrorText(error));
        }
        TruncateMemory();
        MapMemory();
    }
    catch (...)
    {
        // The segment is ours alone so far: leaving it would block the next
        // exclusive creation under this name.
        CloseAfterFailure();
        shm_unlink(name.c_str());
        throw;
    }
    isLinked = true;
}

void SharedMemoryService::Open()
{
    const Kiv::String& name = GetSharedMemoryName();
    const int opened = shm_open(name.c_str(), O_RDWR, 0);
    if (opened < 0)
    {
        const int error = errno;
        throw Kiv::Exception("{0}: Shared Memory <{1}> could not be opened: {2}", "Open", name, ErrorText(error));
    }
    descriptor = opened;
    try
    {
        struct stat status{};
        if (fstat(descriptor, &status) != 0)
        {
            const int error = errno;
            throw Kiv::Exception("{0}: Shared Memory <{1}> could not be opened: {2}", "Open", name,
                                 ErrorText(error));
        }
        // Pages beyond the segment's end raise SIGBUS when touched.
        if (static_cast<std::uint64_t>(status.st_size) < GetSize())
        {
            throw Exceptions::VeException("{0}: Shared Memory <{1}> holds {2} bytes, fewer than the {3} requested.",
                                          "Open", name, static_cast<std::int64_t>(status.st_size), GetSize());
        }
        MapMemory();
    }
    catch (...)
    {
        CloseAfterFailure();
        throw;
    }
    isLinked = true;
}

void SharedMemoryService::TruncateMemory()
{
    if (ftruncate(descriptor, static_cast<off_t>(GetSize())) != 0)
    {
        const int error = errno;
        throw Kiv::Exception("{0}: Shared Memory <{1}> could not be truncated to {2} length: {3}", "TruncateMemory",
                             GetSharedMemoryName(), GetSize(), ErrorText(error));
    }
}

void SharedMemoryService::MapMemory()
{
    void* mapped = mmap(nullptr, GetSize(), PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    if (mapped == MAP_FAILED)
    {
        const int error = errno;
        throw Kiv::Exception("{0}: Shared Memory <{1}> could not be mapped: {2}", "MapMemory", GetSharedMemoryName(),
                             ErrorText(error));
    }
    SetAddress(mapped);
}

void SharedMemoryService::CloseAfterFailure() noexcept
{
    ::close(descriptor);
    descriptor = -1;
}

void SharedMemoryService::Close()
{
    if (descriptor < 0)
    {
        return;
    }
    // Linux releases the descriptor even when close reports an error, so it
    // is gone either way and must not be closed again.
    const int result = ::close(descriptor);
    descriptor = -1;
    if (result != 0)
    {
        const int error = errno;
        throw Kiv::Exception("{0}: Shared Memory <{1}> could not be closed: {2}", "Close", GetSharedMemoryName(),
                             ErrorText(error));
    }
}

void SharedMemoryService::Unlink()
{
    if (!isLinked)
    {
        return;
    }
    isLinked = false;
    if (shm_unlink(GetSharedMemoryName().c_str()) != 0)
    {
        const int error = errno;
        throw Kiv::Exception("{0}: Shared Memory <{1}> could not be unlinked: {2}", "Unlink", GetSharedMemoryName(),
                             ErrorText(error));
    }
}

} // namespace Kiv::System::Ve::Internal::Linux
