#pragma once

#include <vector>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/Internal/Linux/LockedMemorySegment.hpp"
#include "Kiv/System/Ve/Internal/SharedLibraryServiceBase.hpp"

namespace Kiv::System::Ve::Internal::Linux
{

// One library opened with dlopen (all symbols bound at once, visible to
// libraries loaded later), with each of its loadable segments locked into
// memory until Unload, so that calls into it take no page faults.
//
// Loading again while a library is loaded keeps the first one loaded (its
// segments stay locked until the next Unload). Two objects that load the same
// library share its pages: the first Unload unlocks them for both.
//
// Not synchronised: one owner uses an object at a time.
class SharedLibraryService : public SharedLibraryServiceBase
{
public:
    SharedLibraryService();
    // Unloads; a failure is reported on standard error, since a destructor
    // cannot pass it on.
    ~SharedLibraryService() override;

    SharedLibraryService(const SharedLibraryService&) = delete;
    SharedLibraryService& operator=(const SharedLibraryService&) = delete;

    void Load(const Kiv::String& path) override;
    void Unload() override;
    void* GetFunctionAddress(const Kiv::String& name) const override;

    void LockMemory();
    void UnlockMemory();

    const std::vector<LockedMemorySegment>& GetLockedSegments() const noexcept
    {
        return this->lockedSegments;
    }

private:
    void* libraryHandle = nullptr;
    std::vector<LockedMemorySegment> lockedSegments;
};

} // namespace Kiv::System::Ve::Internal::Linux
