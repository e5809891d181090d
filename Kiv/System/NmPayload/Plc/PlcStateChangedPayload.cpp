#include "Kiv/System/NmPayload/Plc/PlcStateChangedPayload.hpp"

#include <utility>
#include <vector>

namespace Kiv::System::NmPayload::Plc
{

namespace
{

using FlagTable = std::vector<std::pair<unsigned int, String>>;

// Built on first use under the guarded initialisation of local statics.
const FlagTable& Flags()
{
    static const FlagTable flags = {{0x40, "warning"}, {0x80, "error"}, {0x100, "suspended"}, {0x200, "fatal error"},
        {0x400, "blocked"}, {0x1000, "loading"}, {0x2000, "starting"}, {0x4000, "stopping"}, {0x8000, "resetting"},
        {0x10000, "download changes in progress"}, {0x20000, "hot"}, {0x40000, "forcing enabled"},
        {0x80000, "debugging"}, {0x100000, "warm"}, {0x200000, "starting delayed"},
        {0x20000000, "download changes failed"}, {0x40000000, "download changes not possible"},
        {0x80000000, "download changes not possible in real time"}};
    return flags;
}

const FlagTable& StateParts()
{
    static const FlagTable parts = {{1, "Ready"}, {2, "Stop"}, {3, "Running"}, {4, "Halt"}};
    return parts;
}

} // namespace

String PlcStateChangedPayload::AppendFlagDescription(const String& text, const String& description)
{
    return text.IsEmpty() ? description : String(text.GetStdString() + ", " + description.GetStdString());
}

String PlcStateChangedPayload::GetFlagsDescriptions(unsigned int state)
{
    String text;
    for (const auto& [flag, description] : Flags())
    {
        if (IsFlagSet(state, flag))
        {
            text = AppendFlagDescription(text, description);
        }
    }
    return text;
}

String PlcStateChangedPayload::MaskedPlcStateToString(unsigned int statePart)
{
    for (const auto& [part, name] : StateParts())
    {
        if (part == statePart)
        {
            return name;
        }
    }
    return String();
}

String PlcStateChangedPayload::PlcStateToString(unsigned int state)
{
    const unsigned int part = state & 0x3F;
    const String text = MaskedPlcStateToString(part);
    if (state == part)
    {
        return text;
    }
    return String::Format("{} ({})", text, GetFlagsDescriptions(state));
}

} // namespace Kiv::System::NmPayload::Plc
