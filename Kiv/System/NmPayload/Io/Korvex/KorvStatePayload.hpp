#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

#include <cstdint>

namespace Kiv::System::NmPayload::Io::Korvex
{

// The state of the local-bus master changed ("Kiv.Io.Korvex.StateChanged",
// ".Warning", ".Error"); field 0 is the finished text.
class KorvStatePayload : public FieldsPayload<KorvStatePayload, std::uint16_t, std::uint16_t, std::uint16_t>
{
public:
    KorvStatePayload(std::uint16_t state, std::uint16_t errorCode, std::uint16_t addInfo)
        : FieldsPayload(String::Format("Korvex State changed: {}{}", KorvStateToString(state),
                            KorvParaToString(errorCode, addInfo)),
              state, errorCode, addInfo)
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(KorvStatePayload, std::uint16_t, std::uint16_t, std::uint16_t)
    explicit KorvStatePayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    static String KorvStateToString(std::uint16_t state);
    static String KorvParaToString(std::uint16_t errorCode, std::uint16_t addInfo);

    std::uint16_t GetState() const { return Get<0>(); }
    std::uint16_t GetErrorCode() const { return Get<1>(); }
    std::uint16_t GetAddInfo() const { return Get<2>(); }
};

} // namespace Kiv::System::NmPayload::Io::Korvex
