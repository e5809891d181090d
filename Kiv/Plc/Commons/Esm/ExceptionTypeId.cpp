#include "Kiv/Plc/Commons/Esm/ExceptionTypeId.hpp"

namespace Kiv::Plc::Commons::Esm
{

const Kiv::EnumDictionary<ExceptionTypeId>& GetEnumDictionary(ExceptionTypeId)
{
    static const Kiv::EnumDictionary<ExceptionTypeId> dictionary("",
        {
            {ExceptionTypeId::None, "None"},
            {ExceptionTypeId::KivException, "KivException"},
            {ExceptionTypeId::StdException, "StdException"},
            {ExceptionTypeId::UnknownException, "UnknownException"},
            {ExceptionTypeId::Signal, "Signal"},
            {ExceptionTypeId::Watchdog, "Watchdog"},
        });
    return dictionary;
}

} // namespace Kiv::Plc::Commons::Esm
