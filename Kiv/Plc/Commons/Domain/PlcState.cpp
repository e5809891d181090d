#include "Kiv/Plc/Commons/Domain/PlcState.hpp"

#include "Kiv/EnumFlagsDictionary.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/TypeName.hpp"

#include <istream>
#include <ostream>

namespace Kiv::Plc::Commons::Domain
{

namespace
{

using PlcStateDictionary = EnumFlagsDictionary<PlcState, '|'>;

const PlcStateDictionary& GetDictionary()
{
    static const PlcStateDictionary dictionary("", PlcStateValueMask,
        {
            {PlcState::None, "None"},
            {PlcState::Ready, "Ready"},
            {PlcState::Stop, "Stop"},
            {PlcState::Running, "Running"},
            {PlcState::Halt, "Halt"},
            {PlcState::Warning, "Warning"},
            {PlcState::Error, "Error"},
            {PlcState::Suspended, "Suspended"},
            {PlcState::FatalError, "FatalError"},
            {PlcState::Blocked, "Blocked"},
            {PlcState::Loading, "Loading"},
            {PlcState::Starting, "Starting"},
            {PlcState::Stopping, "Stopping"},
            {PlcState::Resetting, "Resetting"},
            {PlcState::Changing, "Changing"},
            {PlcState::Hot, "Hot"},
            {PlcState::Forcing, "Forcing"},
            {PlcState::Debugging, "Debugging"},
            {PlcState::Warm, "Warm"},
            {PlcState::StartingDelayed, "StartingDelayed"},
            {PlcState::DcgFailed, "DcgFailed"},
            {PlcState::DcgNotPossible, "DcgNotPossible"},
            {PlcState::DcgRealTimeViolation, "DcgRealTimeViolation"},
        });
    return dictionary;
}

} // namespace

std::ostream& operator<<(std::ostream& os, PlcState value)
{
    return GetDictionary().WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, PlcState& value)
{
    return GetDictionary().ReadEnumString(is, value);
}

} // namespace Kiv::Plc::Commons::Domain

namespace Kiv
{

String GetEnumString(Plc::Commons::Domain::PlcState value)
{
    String text;
    if (!Plc::Commons::Domain::GetDictionary().TryGetText(value, text))
    {
        throw Exception("Could not find enum string of enum '{}' for value '{}'.",
            TypeName<Plc::Commons::Domain::PlcState>(), static_cast<std::uint32_t>(value));
    }
    return text;
}

bool TryGetEnumValue(const char* text, Plc::Commons::Domain::PlcState& value)
{
    return text != nullptr && Plc::Commons::Domain::GetDictionary().TryParse(text, value);
}

} // namespace Kiv
