#pragma once

#include <boost/interprocess/allocators/allocator.hpp>
#include <boost/interprocess/creation_tags.hpp>
#include <boost/interprocess/shared_memory_object.hpp>
#include <boost/interprocess/sync/interprocess_mutex.hpp>

#include <cstdint>
#include <string>

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/BasicString.hpp"
#include "Kiv/TypeName.hpp"
#include "Kiv/System/Commons/Ipc/SharedMemory.hpp"

namespace Kiv::System::Commons::Ipc
{

// Base of a type T whose one instance per process is that process's mapping
// of T's own shared-memory segment:
//
//     class GdsSharedData : public SharedData<GdsSharedData> { ... };
//
// The segment is named after T ("A::B<C>" gives "A_B$C$"), followed by the
// process-wide name suffix, which is empty on the device and lets tests that
// run in parallel each use a segment of their own.
template <class T>
class SharedData : public SharedMemory, public AppDomainSingleton<T>
{
public:
    template <class U>
    using Allocator = boost::interprocess::allocator<U, SegmentManager>;
    // Names the kind of lock that shared parts of T's segment hold; the locks
    // themselves are robust process-shared POSIX mutexes.
    using Mutex = boost::interprocess::interprocess_mutex;

    // Set before the first segment of T is created or opened.
    static void SetNameSuffix(const String& suffix) { nameSuffix() = suffix; }

    static String GetSegmentName()
    {
        String name = TypeName<T>().GetName();
        name = name.Contains("::") ? name.Replace("::", "_") : name.Replace(".", "_");
        return name.Replace("<", "$").Replace(">", "$") + nameSuffix();
    }

    // Unlinks T's segment; processes that map it keep their mapping.
    static bool Remove() { return boost::interprocess::shared_memory_object::remove(GetSegmentName().CStr()); }

    // Deletes the process's instance (its mapping goes), after unlinking the
    // segment when remove is set; nothing when there is no instance.
    static void CloseInstance(bool remove)
    {
        if (!AppDomainSingleton<T>::IsCreated())
        {
            return;
        }
        if (remove)
        {
            Remove();
        }
        AppDomainSingleton<T>::DisposeInstance();
    }

protected:
    // Opens or creates the segment with size bytes.
    explicit SharedData(std::uint32_t size) : SharedMemory(GetSegmentName().CStr(), size) {}
    // Opens the existing segment only.
    SharedData() : SharedMemory(GetSegmentName().CStr(), boost::interprocess::open_only) {}
    ~SharedData() = default;

private:
    static String& nameSuffix()
    {
        static String suffix;
        return suffix;
    }
};

} // namespace Kiv::System::Commons::Ipc
