#include "Kiv/System/NmPayload/Plc/ExceptionTypeId.hpp"

namespace Kiv::System::NmPayload::Plc
{

const Kiv::EnumDictionary<ExceptionTypeId>& GetEnumDictionary(ExceptionTypeId)
{
    using E = ExceptionTypeId;
    static const Kiv::EnumDictionary<E> dictionary("",
        {{E::None, "None"}, {E::KivException, "KivException"}, {E::StdException, "StdException"},
            {E::UnknownException, "UnknownException"}, {E::Signal, "Signal"}, {E::Watchdog, "Watchdog"}});
    return dictionary;
}

String GetFirstLine(const String& text)
{
    const std::string& whole = text.GetStdString();
    return String(whole.substr(0, whole.find('\n')));
}

} // namespace Kiv::System::NmPayload::Plc
