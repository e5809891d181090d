#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

#include <cstdint>

namespace Kiv::System::NmPayload::Io::Interbus
{

// The state of the INTERBUS master changed ("Kiv.Io.Interbus.StateChanged",
// ".Warning", ".Error"); field 0 is the finished text.
class StatePayload : public FieldsPayload<StatePayload, std::uint16_t, std::uint16_t, std::uint16_t>
{
public:
    StatePayload(std::uint16_t state, std::uint16_t errorCode, std::uint16_t addInfo)
        : FieldsPayload(String::Format("Interbus State changed: {}{}", IbStateToString(state),
                            IbParaToString(state, errorCode, addInfo)),
              state, errorCode, addInfo)
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(StatePayload, std::uint16_t, std::uint16_t, std::uint16_t)
    explicit StatePayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    static String IbStateToString(std::uint16_t state);
    static String IbParaToString(std::uint16_t state, std::uint16_t errorCode, std::uint16_t addInfo);
    static String BusErrorToString(std::uint16_t errorCode, std::uint16_t addInfo);
    static String DecodeErrorType(std::uint16_t code);

    std::uint16_t GetState() const { return Get<0>(); }
    std::uint16_t GetErrorCode() const { return Get<1>(); }
    std::uint16_t GetAddInfo() const { return Get<2>(); }
};

} // namespace Kiv::System::NmPayload::Io::Interbus
