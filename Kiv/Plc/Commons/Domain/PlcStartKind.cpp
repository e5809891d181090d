#include "Kiv/Plc/Commons/Domain/PlcStartKind.hpp"

namespace Kiv::Plc::Commons::Domain
{

const Kiv::EnumDictionary<PlcStartKind>& GetEnumDictionary(PlcStartKind)
{
    static const Kiv::EnumDictionary<PlcStartKind> dictionary("",
        {
            {PlcStartKind::None, "None"},
            {PlcStartKind::Cold, "Cold"},
            {PlcStartKind::Warm, "Warm"},
            {PlcStartKind::Hot, "Hot"},
            {PlcStartKind::RestoreWarm, "RestoreWarm"},
        });
    return dictionary;
}

} // namespace Kiv::Plc::Commons::Domain
