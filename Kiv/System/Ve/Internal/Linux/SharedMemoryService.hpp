#pragma once

#include <cstdint>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/Internal/SharedMemoryServiceBase.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

// A named POSIX shared-memory segment, created or opened and mapped for
// reading and writing.
//
// Creating is exclusive: a segment that already exists under the name is
// never reused or cleared, since its users would see their data vanish; the
// creator removes a stale segment first (Unlink of an opened one, or
// shm_unlink). A created segment gets exactly SegmentMode, whatever the
// process's umask. Opening maps only what the segment really holds, so a
// too-large size fails here instead of faulting on first touch.
//
// The mapping stays for the life of the process: neither Close, Unlink nor the
// destructor removes it, so an address handed out stays valid.
class SharedMemoryService : public SharedMemoryServiceBase
{
public:
    static constexpr unsigned SegmentMode = 0660;

    // Creates (openMode Create) or opens (any other value) the segment and maps
    // size bytes. Throws Kiv::Exception with the failing step's text, or
    // VeException when an opened segment is smaller than size; nothing stays
    // open, and a segment made here is removed again.
    SharedMemoryService(const Kiv::BasicString<char>& name, std::uint32_t size, ISharedMemoryService::mode openMode);
    // Closes the descriptor; leaves the name and the mapping.
    ~SharedMemoryService() override;

    SharedMemoryService(const SharedMemoryService&) = delete;
    SharedMemoryService& operator=(const SharedMemoryService&) = delete;

    void Close() override;
    void Unlink() override;

private:
    void Create();
    void Open();
    void TruncateMemory();
    void MapMemory();
    void CloseAfterFailure() noexcept;

    // -1 while no descriptor is open.
    int descriptor = -1;
    // Whether this object may still remove the name; independent of the
    // descriptor, so the name can go before or after Close.
    bool isLinked = false;
};

} // namespace Kiv::System::Ve::Internal::Linux
