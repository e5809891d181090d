#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/Plc/Commons/Internal/Esm/SharedSegmentNaming.hpp"
#include "Kiv/System/Commons/Ipc/SharedMemory.hpp"
#include "Kiv/TypeName.hpp"

namespace Kiv::Plc::Commons::Internal::Esm
{

// Data kept in a shared-memory segment of its own, named after T
// (SharedSegmentNaming), mapped once per process as the AppDomain singleton
// of T (T derives from this class).
//
// Several objects of one process may use the mapping (the owner of the data
// and the accessors of other subsystems in the same process): each
// CreateAndGetInstance or OpenAndGetInstance counts one user, each
// ReleaseInstance drops one, and the last one unmaps. So an accessor that
// goes first never unmaps the segment under its owner. The count is changed
// on the set-up and tear-down paths only.
template <class T>
class SharedSegmentData : public Kiv::System::Commons::Ipc::SharedMemory, public Kiv::AppDomainSingleton<T>
{
public:
    using Kiv::System::Commons::Ipc::SharedMemory::GetSegmentManager;

    static std::string GetSegmentName()
    {
        return SharedSegmentNaming::NameOf(Kiv::TypeName<T>().GetName().GetStdString());
    }

    // The process's instance; without one, a stale segment of the name is
    // removed, and a new one created (0660) and registered.
    static T& CreateAndGetInstance(std::uint32_t size)
    {
        if (T::IsCreated())
        {
            return AddUser();
        }
        Remove();
        return T::CreateInstance(size);
    }

    // The process's instance; without one, the existing segment is opened and
    // registered: the library's interprocess_exception when there is none.
    static T& OpenAndGetInstance()
    {
        if (T::IsCreated())
        {
            return AddUser();
        }
        return T::CreateInstance(SharedSegmentNaming::SizeOfExisting(GetSegmentName()));
    }

    // Unlinks the segment's name; every error is ignored.
    static void Remove() noexcept
    {
        SharedSegmentNaming::Remove(GetSegmentName());
    }

    // Drops one user (the last one unmaps and erases the singleton); with
    // remove, the name is unlinked first.
    static void ReleaseInstance(bool remove)
    {
        if (remove)
        {
            Remove();
        }
        if (T::IsCreated() && --T::GetInstance().users == 0)
        {
            T::DisposeInstance();
        }
    }

protected:
    // Opens the segment of T's name, or creates it with size bytes.
    explicit SharedSegmentData(std::uint32_t size) : SharedMemory(GetSegmentName().c_str(), size) {}
    ~SharedSegmentData() = default;

private:
    static T& AddUser()
    {
        T& instance = T::GetInstance();
        ++instance.users;
        return instance;
    }

    std::atomic<int> users{1};
};

} // namespace Kiv::Plc::Commons::Internal::Esm
