#include "Kiv/Plc/Commons/Internal/Esm/PreDefinedEvents.hpp"

namespace Kiv::Plc::Commons::Internal::Esm
{

const Kiv::EnumDictionary<PreDefinedEvents>& GetEnumDictionary(PreDefinedEvents)
{
    static const Kiv::EnumDictionary<PreDefinedEvents> dictionary("",
        {
            {PreDefinedEvents::None, "None"},
            {PreDefinedEvents::OnColdStart, "Kiv.Plc.Esm.OnColdStart"},
            {PreDefinedEvents::OnWarmStart, "Kiv.Plc.Esm.OnWarmStart"},
            {PreDefinedEvents::OnHotStart, "Kiv.Plc.Esm.OnHotStart"},
            {PreDefinedEvents::OnStop, "Kiv.Plc.Esm.OnStop"},
            {PreDefinedEvents::OnStop2, "Kiv.Plc.Esm.OnStop2"},
            {PreDefinedEvents::OnException, "Kiv.Plc.Esm.OnException"},
            {PreDefinedEvents::OnPowerDown, "Kiv.Plc.Esm.OnPowerDown"},
            {PreDefinedEvents::KbtCOnExecuting, "Kiv.Io.KbtC.OnExecuting"},
            {PreDefinedEvents::InterbusOnCycleEnd, "Kiv.Io.Interbus.OnCycleEnd"},
            {PreDefinedEvents::InterbusOnCycleEndOnExecuted, "Kiv.Io.Interbus.OnCycleEnd.OnExecuted"},
        });
    return dictionary;
}

} // namespace Kiv::Plc::Commons::Internal::Esm
