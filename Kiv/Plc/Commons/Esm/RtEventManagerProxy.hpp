#pragma once

#include "Kiv/Plc/Commons/Esm/IRtEventManager.hpp"
#include "Kiv/Plc/Commons/Esm/RtEventManagerProxyBase.hpp"

namespace Kiv::Plc::Commons::Esm
{

// The first-version events of the process that runs the tasks, seen from
// another process.
class RtEventManagerProxy : public RtEventManagerProxyBase<RtEvent, RtEventManagerProxy, IRtEventManager>
{
public:
    RtEventManagerProxy() = default;
    ~RtEventManagerProxy() override = default;
};

} // namespace Kiv::Plc::Commons::Esm
