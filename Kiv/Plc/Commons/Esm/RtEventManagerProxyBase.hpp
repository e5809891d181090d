#pragma once

#include <string>

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/Plc/Commons/Esm/RtEventManagerBase.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

namespace Kiv::Plc::Commons::Esm
{

// Look-up of the events of one version by name in a process that does not
// own them (Owner: RtEventManagerProxy or RtEventManagerProxy2, an AppDomain
// singleton). It opens the existing segment, or uses the mapping the process
// has already, and counts no references. The events stay in the segment
// while it lives, so a pointer it hands out stays valid until the owner
// removes the segment. Thread-safe: the segment's index has its own lock.
template <class Event, class Owner, class Interface>
class RtEventManagerProxyBase : public Interface,
                                public Kiv::AppDomainSingleton<Owner>,
                                private Kiv::System::Commons::Diagnostics::Logging::Loggable<Owner>
{
public:
    boost::interprocess::offset_ptr<Event> GetEvent(const std::string& name) override
    {
        return FindRtEventInSegment<Event>(name);
    }

    bool HasEvent(const std::string& name) override
    {
        return FindRtEventInSegment<Event>(name) != nullptr;
    }

protected:
    // The shared-memory library's exception when there is no segment.
    RtEventManagerProxyBase()
    {
        RtEventManagerSharedData::OpenAndGetInstance();
    }

    // Unmaps, unless another user in this process still uses the mapping;
    // the segment's name stays.
    ~RtEventManagerProxyBase() override
    {
        RtEventManagerSharedData::ReleaseInstance(false);
    }
};

} // namespace Kiv::Plc::Commons::Esm
