#pragma once

#include <boost/interprocess/offset_ptr.hpp>

#include <string>

#include "Kiv/Plc/Commons/Esm/RtEvent2.hpp"

namespace Kiv::Plc::Commons::Esm
{

// Look-up of second-version events by name, in the owning process
// (RtEventManager2) or another one (RtEventManagerProxy2).
class IRtEventManager2
{
public:
    virtual ~IRtEventManager2() = default;

    // Null when there is no such event.
    virtual boost::interprocess::offset_ptr<RtEvent2> GetEvent(const std::string& name) = 0;
    virtual bool HasEvent(const std::string& name) = 0;
};

} // namespace Kiv::Plc::Commons::Esm
