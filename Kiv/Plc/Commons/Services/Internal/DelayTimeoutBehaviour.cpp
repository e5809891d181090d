#include "Kiv/Plc/Commons/Services/Internal/DelayTimeoutBehaviour.hpp"

namespace Kiv::Plc::Commons::Services::Internal
{

const Kiv::EnumDictionary<DelayTimeoutBehaviour>& GetEnumDictionary(DelayTimeoutBehaviour)
{
    static const Kiv::EnumDictionary<DelayTimeoutBehaviour> dictionary("",
        {
            {DelayTimeoutBehaviour::None, "None"},
            {DelayTimeoutBehaviour::Continue, "Continue"},
            {DelayTimeoutBehaviour::Suspend, "Suspend"},
        });
    return dictionary;
}

} // namespace Kiv::Plc::Commons::Services::Internal
