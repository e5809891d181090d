#include "Kiv/Plc/Commons/Internal/Domain/PlcManagerOperation.hpp"

namespace Kiv::Plc::Commons::Internal::Domain
{

const Kiv::EnumDictionary<PlcManagerOperation>& GetEnumDictionary(PlcManagerOperation)
{
    static const Kiv::EnumDictionary<PlcManagerOperation> dictionary("",
        {
            {PlcManagerOperation::None, "None"},
            {PlcManagerOperation::Load, "Load"},
            {PlcManagerOperation::Start, "Start"},
            {PlcManagerOperation::Stop, "Stop"},
            {PlcManagerOperation::Reset, "Reset"},
            {PlcManagerOperation::Restart, "Restart"},
            {PlcManagerOperation::Change, "Change"},
            {PlcManagerOperation::GetPlcState, "GetPlcState"},
        });
    return dictionary;
}

} // namespace Kiv::Plc::Commons::Internal::Domain
