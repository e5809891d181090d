#pragma once

#include "Kiv/Plc/Commons/Esm/RtEventManager.hpp"
#include "Kiv/Plc/Commons/Esm/RtEventRessourceHandlerBase.hpp"

namespace Kiv::Plc::Commons::Esm
{

// A reference to a first-version event of this process's RtEventManager.
class RtEventRessourceHandler : public RtEventRessourceHandlerBase<RtEvent, RtEventManager>
{
public:
    using RtEventRessourceHandlerBase::RtEventRessourceHandlerBase;
};

} // namespace Kiv::Plc::Commons::Esm
