#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Plc/Commons/Domain/PlcState.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

#include <cstdint>

namespace Kiv::System::NmPayload::Plc
{

// The PLC changed from one state to another ("Kiv.Plc.Domain.Plc.StateChanged");
// field 0 is the finished text. The state-to-text operations serve any
// thread: their tables are built once, then only read.
class PlcStateChangedPayload : public FieldsPayload<PlcStateChangedPayload, std::uint32_t, std::uint32_t>
{
public:
    using PlcState = Kiv::Plc::Commons::Domain::PlcState;

    PlcStateChangedPayload(PlcState lastState, PlcState newState)
        : FieldsPayload(String::Format("Plc state changed: {} ==> {}", PlcStateToString(lastState),
                            PlcStateToString(newState)),
              static_cast<std::uint32_t>(lastState), static_cast<std::uint32_t>(newState))
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(PlcStateChangedPayload, PlcState, PlcState)
    explicit PlcStateChangedPayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    PlcState GetLastState() const { return static_cast<PlcState>(Get<0>()); }
    PlcState GetNewState() const { return static_cast<PlcState>(Get<1>()); }

    static bool IsFlagSet(unsigned int state, unsigned int flag) { return (state & flag) == flag; }
    static String AppendFlagDescription(const String& text, const String& description);
    static String GetFlagsDescriptions(unsigned int state);
    static String MaskedPlcStateToString(unsigned int statePart);
    static String PlcStateToString(unsigned int state);
    static String PlcStateToString(PlcState state) { return PlcStateToString(static_cast<unsigned int>(state)); }
};

} // namespace Kiv::System::NmPayload::Plc
