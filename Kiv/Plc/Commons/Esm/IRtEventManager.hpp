#pragma once

#include <boost/interprocess/offset_ptr.hpp>

#include <string>

#include "Kiv/Plc/Commons/Esm/RtEvent.hpp"

namespace Kiv::Plc::Commons::Esm
{

// Look-up of first-version events by name, in the owning process
// (RtEventManager) or another one (RtEventManagerProxy).
class IRtEventManager
{
public:
    virtual ~IRtEventManager() = default;

    // Null when there is no such event.
    virtual boost::interprocess::offset_ptr<RtEvent> GetEvent(const std::string& name) = 0;
    virtual bool HasEvent(const std::string& name) = 0;
};

} // namespace Kiv::Plc::Commons::Esm
