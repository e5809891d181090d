#include "Kiv/System/NmPayload/Plc/ExceptionTypeId.hpp"
#include "Kiv/System/NmPayload/Services/DataLogger/ExceptionInformationPayload.hpp"

namespace Kiv::System::NmPayload::Services::DataLogger
{

const Kiv::EnumDictionary<ExceptionKind>& GetEnumDictionary(ExceptionKind)
{
    using E = ExceptionKind;
    static const Kiv::EnumDictionary<E> dictionary("", {{E::None, "None"}, {E::KivException, "KivException"},
                                                           {E::StdException, "StdException"},
                                                           {E::UnknownException, "UnknownException"}});
    return dictionary;
}

String GetFirstLine(const String& text)
{
    return Kiv::System::NmPayload::Plc::GetFirstLine(text);
}

} // namespace Kiv::System::NmPayload::Services::DataLogger
