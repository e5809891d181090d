#pragma once

#include "Kiv/Plc/Commons/Esm/RtEventManager2.hpp"
#include "Kiv/Plc/Commons/Esm/RtEventRessourceHandlerBase.hpp"

namespace Kiv::Plc::Commons::Esm
{

// A reference to a second-version event of this process's RtEventManager2.
class RtEventRessourceHandler2 : public RtEventRessourceHandlerBase<RtEvent2, RtEventManager2>
{
public:
    using RtEventRessourceHandlerBase::RtEventRessourceHandlerBase;
};

} // namespace Kiv::Plc::Commons::Esm
