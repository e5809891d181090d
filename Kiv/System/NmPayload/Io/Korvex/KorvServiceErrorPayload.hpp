#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

#include <cstdint>

namespace Kiv::System::NmPayload::Io::Korvex
{

// A configuration service of the local-bus master returned an error
// ("Kiv.Io.Korvex.Configuration.Error"); field 0 is the finished text.
class KorvServiceErrorPayload
    : public FieldsPayload<KorvServiceErrorPayload, std::uint16_t, std::uint16_t, std::uint16_t>
{
public:
    KorvServiceErrorPayload(std::uint16_t msgCode, std::uint16_t errorCode, std::uint16_t addInfo)
        : FieldsPayload(String::Format("Korvex Configuration: Service 0x{0:04x} return with ErrorCode=0x{1:04x}, "
                                       "AddInfo=0x{2:04x}",
                            msgCode, errorCode, addInfo),
              msgCode, errorCode, addInfo)
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(KorvServiceErrorPayload, std::uint16_t, std::uint16_t, std::uint16_t)
    explicit KorvServiceErrorPayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    std::uint16_t GetMsgCode() const { return Get<0>(); }
    std::uint16_t GetErrorCode() const { return Get<1>(); }
    std::uint16_t GetAddInfo() const { return Get<2>(); }
};

} // namespace Kiv::System::NmPayload::Io::Korvex
