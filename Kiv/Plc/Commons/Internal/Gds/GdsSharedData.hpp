#pragma once

#include "Kiv/System/Commons/Ipc/SharedData.hpp"

#include <cstdint>

namespace Kiv::Plc::Commons::Internal::Gds
{

class GlobalData;

// A process's mapping of the global data space's segment, which holds the
// buffers' shared parts, their layouts, the buffer table and the context of
// connection building. One per process (AppDomainSingleton): the process of
// the GDS component creates the segment, every other one opens it.
class GdsSharedData : public Kiv::System::Commons::Ipc::SharedData<GdsSharedData>
{
public:
    // Opens or creates the segment with size bytes; GetGlobalData is null
    // until Initialize.
    explicit GdsSharedData(std::uint32_t size);
    // Opens the existing segment (interprocess_exception when there is none)
    // and finds the creator's GlobalData, once.
    GdsSharedData();
    ~GdsSharedData();

    // Makes sure the GlobalData object exists.
    void Initialize();
    // Destroys the GlobalData object, if there is one.
    void Dispose();
    GlobalData* GetGlobalData() const noexcept { return this->globalData; }

    // Called by the owner of a buffer's shared part before it frees the
    // part: the buffer table's entries that name it go first, so that no
    // process finds freed memory under an identifier.
    static void ReleasingSharedPart(const void* part);

private:
    // A plain pointer into this process's mapping: a relative pointer from
    // the heap into the mapping need not fit 32 bits.
    GlobalData* globalData = nullptr;
};

} // namespace Kiv::Plc::Commons::Internal::Gds
