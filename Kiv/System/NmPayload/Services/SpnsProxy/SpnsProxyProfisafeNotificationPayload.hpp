#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/EnumDictionary.hpp"
#include "Kiv/System/NmPayload/FieldsPayload.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::NmPayload::Services::SpnsProxy
{

// One diagnosis bit of a PROFIsafe connection; a combination has no name.
enum class SpnsProxyProfisafeDiagBit : std::uint32_t
{
    None = 0,
    F_ADDR_XXXXX_PASS_OUT = 1,
    F_ADDR_XXXXX_DEVICE_FAULT = 2,
    F_ADDR_XXXXX_CHF_ACK_REQ = 4,
    F_ADDR_XXXXX_CE_CRC = 8,
    F_ADDR_XXXXX_WD_TIMEOUT = 16,
    F_ADDR_XXXXX_ACK_REQ = 32,
    F_ADDR_XXXXX_IPAR_OK = 64,
    F_ADDR_XXXXX_CE_CRC_H = 128,
    F_ADDR_XXXXX_WD_TIMEOUT_H = 256,
    F_ADDR_XXXXX_LOOPBACK = 512,
    ProfisafeCommunicationBit = 1024,
};

const Kiv::EnumDictionary<SpnsProxyProfisafeDiagBit>& GetEnumDictionary(SpnsProxyProfisafeDiagBit);
KIV_ENUM_STREAM_OPERATORS(SpnsProxyProfisafeDiagBit)

// A diagnosis bit of a PROFIsafe connection changed
// ("Kiv.Services.SpnsProxy.Profisafe.{0}"); field 0 is the finished text.
class SpnsProxyProfisafeNotificationPayload
    : public FieldsPayload<SpnsProxyProfisafeNotificationPayload, std::uint32_t, SpnsProxyProfisafeDiagBit, bool>
{
public:
    SpnsProxyProfisafeNotificationPayload(unsigned int fAddress, SpnsProxyProfisafeDiagBit bit, bool value)
        : FieldsPayload(String::Format("Profisafe-Connection: F-Address:{0} Diag-bit:{1} Changed to:{2} ", fAddress,
                            bit, value),
              static_cast<std::uint32_t>(fAddress), bit, value)
    {
    }
    KIV_NMPAYLOAD_TUPLE_CONSTRUCTOR(SpnsProxyProfisafeNotificationPayload, unsigned int, SpnsProxyProfisafeDiagBit, bool)
    explicit SpnsProxyProfisafeNotificationPayload(const Nm::Notification& notification) : FieldsPayload(notification)
    {
    }

    unsigned int GetLastFAddress() const { return Get<0>(); }
    SpnsProxyProfisafeDiagBit GetLastBit() const { return Get<1>(); }
    bool GetLastBitValue() const { return Get<2>(); }
};

} // namespace Kiv::System::NmPayload::Services::SpnsProxy
