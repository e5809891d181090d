#pragma once

#include <boost/interprocess/creation_tags.hpp>
#include <boost/interprocess/indexes/iset_index.hpp>
#include <boost/interprocess/managed_shared_memory.hpp>
#include <boost/interprocess/mem_algo/rbtree_best_fit.hpp>
#include <boost/interprocess/offset_ptr.hpp>
#include <boost/interprocess/sync/mutex_family.hpp>

#include <chrono>
#include <cstdint>
#include <type_traits>

#include "Kiv/BasicString.hpp"

namespace Kiv::System::Commons::Ipc
{

// A named POSIX shared-memory segment with an allocator and an index of named
// objects inside it, mapped by several processes at once: the base of the
// typed shared-data segments. The derived classes choose name and size,
// unlink a stale segment before creating their own, construct and find their
// named objects through the segment manager and remove the segment when they
// are disposed; this class only opens or creates the segment and keeps it
// mapped.
//
// A segment this class creates is readable and writable for its owner and
// group only (0660, whatever the umask): the segment holds process data and
// the process-shared mutexes of events, which no other local user may rewrite
// or hold.
//
// Allocation in the segment is serialised by the segment manager's
// process-shared mutex; what the derived classes put there is theirs to guard.
class SharedMemory
{
public:
    // Offsets of 32 bits inside the segment, as the device (32-bit) lays it
    // out; that allocator does not compile for 64-bit pointers, so a 64-bit
    // host uses the library's default, which is the same type on 32 bits.
    using ManagedSegment = std::conditional_t<
        sizeof(void*) == 4,
        boost::interprocess::basic_managed_shared_memory<
            char,
            boost::interprocess::rbtree_best_fit<boost::interprocess::mutex_family,
                                                 boost::interprocess::offset_ptr<void, std::int32_t, std::uint32_t>>,
            boost::interprocess::iset_index>,
        boost::interprocess::managed_shared_memory>;
    using SegmentManager = ManagedSegment::segment_manager;

    // The access rights of a segment this class creates.
    static constexpr unsigned CreatedSegmentMode = 0660;
    // How long opening waits for another process to finish creating the
    // segment.
    static constexpr std::chrono::milliseconds DefaultSetUpLimit{10000};

    // Opens the segment of that name, or creates it with size bytes; an
    // existing segment keeps the size and content its creator gave it. A "/"
    // is put in front of a name without one. ArgumentNullException for a null
    // name; every failure of creating, opening, sizing or mapping is the
    // library's interprocess_exception, and nothing stays mapped then. An
    // existing segment whose creator has not finished setting it up within
    // setUpLimit (it died meanwhile) fails with timeout_when_waiting_error.
    SharedMemory(const char* name, std::uint32_t size,
                 std::chrono::milliseconds setUpLimit = DefaultSetUpLimit);
    // Opens an existing segment only: interprocess_exception with
    // not_found_error when there is none, so that a process that only uses
    // a segment never creates one of a size its creator did not choose.
    SharedMemory(const char* name, boost::interprocess::open_only_t,
                 std::chrono::milliseconds setUpLimit = DefaultSetUpLimit);
    // Unmaps; the segment and the objects in it stay.
    ~SharedMemory();

    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    const Kiv::BasicString<char>& GetName() const noexcept
    {
        return this->name;
    }

    SegmentManager* GetSegmentManager() noexcept
    {
        return this->segment.get_segment_manager();
    }

protected:
    ManagedSegment& GetSegment() noexcept
    {
        return this->segment;
    }

private:
    static ManagedSegment OpenOrCreate(const char* name, std::uint32_t size, std::chrono::milliseconds setUpLimit);
    // Waits until the creator of an existing segment has marked it set up
    // (the library would wait for that without limit); returns at once when
    // the segment is not there (opening then reports it).
    static void WaitForSetUp(const char* name, std::chrono::milliseconds limit);
    // Makes sure that the segment just created has CreatedSegmentMode.
    static void RestrictAccess(const char* name);

    Kiv::BasicString<char> name;
    ManagedSegment segment;
};

} // namespace Kiv::System::Commons::Ipc
