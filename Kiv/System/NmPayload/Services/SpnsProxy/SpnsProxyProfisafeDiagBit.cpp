#include "Kiv/System/NmPayload/Services/SpnsProxy/SpnsProxyProfisafeNotificationPayload.hpp"

namespace Kiv::System::NmPayload::Services::SpnsProxy
{

const Kiv::EnumDictionary<SpnsProxyProfisafeDiagBit>& GetEnumDictionary(SpnsProxyProfisafeDiagBit)
{
    using B = SpnsProxyProfisafeDiagBit;
    static const Kiv::EnumDictionary<B> dictionary("",
        {{B::None, "None"}, {B::F_ADDR_XXXXX_PASS_OUT, "F_ADDR_XXXXX_PASS_OUT"},
            {B::F_ADDR_XXXXX_DEVICE_FAULT, "F_ADDR_XXXXX_DEVICE_FAULT"},
            {B::F_ADDR_XXXXX_CHF_ACK_REQ, "F_ADDR_XXXXX_CHF_ACK_REQ"}, {B::F_ADDR_XXXXX_CE_CRC, "F_ADDR_XXXXX_CE_CRC"},
            {B::F_ADDR_XXXXX_WD_TIMEOUT, "F_ADDR_XXXXX_WD_TIMEOUT"}, {B::F_ADDR_XXXXX_ACK_REQ, "F_ADDR_XXXXX_ACK_REQ"},
            {B::F_ADDR_XXXXX_IPAR_OK, "F_ADDR_XXXXX_IPAR_OK"}, {B::F_ADDR_XXXXX_CE_CRC_H, "F_ADDR_XXXXX_CE_CRC_H"},
            {B::F_ADDR_XXXXX_WD_TIMEOUT_H, "F_ADDR_XXXXX_WD_TIMEOUT_H"},
            {B::F_ADDR_XXXXX_LOOPBACK, "F_ADDR_XXXXX_LOOPBACK"},
            {B::ProfisafeCommunicationBit, "ProfisafeCommunicationBit"}});
    return dictionary;
}

// Built when the library is loaded, as the senders expect.
[[maybe_unused]] const auto& diagBitNames = GetEnumDictionary(SpnsProxyProfisafeDiagBit::None);

} // namespace Kiv::System::NmPayload::Services::SpnsProxy
