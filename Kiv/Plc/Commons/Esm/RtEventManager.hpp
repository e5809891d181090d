#pragma once

#include "Kiv/Plc/Commons/Esm/IRtEventManager.hpp"
#include "Kiv/Plc/Commons/Esm/RtEventManagerBase.hpp"

namespace Kiv::Plc::Commons::Esm
{

using RtEventData = RtEventRegistryEntry<RtEvent>;

// The registry of the first-version events in the process that runs the
// tasks (an AppDomain singleton). It uses the segment that RtEventManager2
// created, so it must go before that.
class RtEventManager : public RtEventManagerBase<RtEvent, RtEventManager, IRtEventManager>
{
public:
    RtEventManager() = default;
    ~RtEventManager() override = default;
};

} // namespace Kiv::Plc::Commons::Esm
