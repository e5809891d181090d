#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

#include <cstdint>

namespace Kiv::System::NmPayload::Io::Interbus
{

// A configuration service of the INTERBUS master returned an error
// ("Kiv.Io.Interbus.Configuration.Error"); field 0 is the finished text.
class ServiceErrorPayload : public FieldsPayload<ServiceErrorPayload, std::uint16_t, std::uint16_t, std::uint16_t>
{
public:
    ServiceErrorPayload(std::uint16_t msgCode, std::uint16_t errorCode, std::uint16_t addInfo)
        : FieldsPayload(String::Format("Interbus Configuration: Service 0x{0:04x} return with ErrorCode=0x{1:04x}, "
                                       "AddInfo=0x{2:04x}",
                            msgCode, errorCode, addInfo),
              msgCode, errorCode, addInfo)
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(ServiceErrorPayload, std::uint16_t, std::uint16_t, std::uint16_t)
    explicit ServiceErrorPayload(const Nm::Notification& notification) : FieldsPayload(notification) {}

    std::uint16_t GetMsgCode() const { return Get<0>(); }
    std::uint16_t GetErrorCode() const { return Get<1>(); }
    std::uint16_t GetAddInfo() const { return Get<2>(); }
};

} // namespace Kiv::System::NmPayload::Io::Interbus
