#pragma once

#include <cstdint>

#include "Kiv/Plc/Commons/Esm/IRtEventManager2.hpp"
#include "Kiv/Plc/Commons/Esm/RtEventManagerBase.hpp"

namespace Kiv::Plc::Commons::Esm
{

using RtEventData2 = RtEventRegistryEntry<RtEvent2>;

// The registry of the second-version events in the process that runs the
// tasks (an AppDomain singleton), and the owner of the events' segment: it
// creates the segment (0660), replacing one left from an earlier run, and
// removes it when destroyed; the events of both versions go with it.
// RtEventManager and the resource handlers must go first.
class RtEventManager2 : public RtEventManagerBase<RtEvent2, RtEventManager2, IRtEventManager2>
{
public:
    // "AppDomain Singleton instance of type '{0}' was created yet!" when the
    // process has the segment's singleton already; the shared-memory
    // library's errors of creation.
    explicit RtEventManager2(std::uint32_t segmentSize = RtEventManagerSharedData::DefaultSize);
    ~RtEventManager2() override;
};

} // namespace Kiv::Plc::Commons::Esm
