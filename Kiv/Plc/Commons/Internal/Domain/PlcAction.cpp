#include "Kiv/Plc/Commons/Internal/Domain/PlcAction.hpp"

namespace Kiv::Plc::Commons::Internal::Domain
{

const Kiv::EnumDictionary<PlcAction>& GetEnumDictionary(PlcAction)
{
    static const Kiv::EnumDictionary<PlcAction> dictionary("",
        {
            {PlcAction::None, "None"},
            {PlcAction::Halt, "Halt"},
            {PlcAction::Continue, "Continue"},
            {PlcAction::Exception, "Exception"},
            {PlcAction::CancelDebug, "CancelDebug"},
            {PlcAction::WarmStartNotPossible, "WarmStartNotPossible"},
            {PlcAction::FatalException, "FatalException"},
            {PlcAction::EnableForcing, "EnableForcing"},
            {PlcAction::DisableForcing, "DisableForcing"},
            {PlcAction::EnableDebugging, "EnableDebugging"},
            {PlcAction::DisableDebugging, "DisableDebugging"},
            {PlcAction::StoreRetainData, "StoreRetainData"},
            {PlcAction::DisableStoreRetainData, "DisableStoreRetainData"},
            {PlcAction::PowerDown, "PowerDown"},
            {PlcAction::TasksDown, "TasksDown"},
            {PlcAction::PlcStartFinished, "PlcStartFinished"},
            {PlcAction::UpsStateOfChargeLow, "UpsStateOfChargeLow"},
            {PlcAction::UpsStateOfChargeGood, "UpsStateOfChargeGood"},
            {PlcAction::InitExceptionTask, "InitExceptionTask"},
        });
    return dictionary;
}

} // namespace Kiv::Plc::Commons::Internal::Domain
