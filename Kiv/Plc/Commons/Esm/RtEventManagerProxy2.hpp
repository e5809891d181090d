#pragma once

#include "Kiv/Plc/Commons/Esm/IRtEventManager2.hpp"
#include "Kiv/Plc/Commons/Esm/RtEventManagerProxyBase.hpp"

namespace Kiv::Plc::Commons::Esm
{

// The second-version events of the process that runs the tasks, seen from
// another process.
class RtEventManagerProxy2 : public RtEventManagerProxyBase<RtEvent2, RtEventManagerProxy2, IRtEventManager2>
{
public:
    RtEventManagerProxy2() = default;
    ~RtEventManagerProxy2() override = default;
};

} // namespace Kiv::Plc::Commons::Esm
