#include "Kiv/System/NmPayload/Io/ProfinetStack/PnStationType.hpp"

namespace Kiv::System::NmPayload::Io::ProfinetStack
{

const Kiv::EnumDictionary<PnStationType>& GetEnumDictionary(PnStationType)
{
    static const Kiv::EnumDictionary<PnStationType> dictionary(
        "", {{PnStationType::Controller, "Controller"}, {PnStationType::Device, "Device"}});
    return dictionary;
}

} // namespace Kiv::System::NmPayload::Io::ProfinetStack
