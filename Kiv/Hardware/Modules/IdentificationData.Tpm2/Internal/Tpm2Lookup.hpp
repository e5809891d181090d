#pragma once

#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/TpmFieldPosition.hpp"

#include <cstdint>
#include <vector>

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
{

// The tables of the device data record (NV index 0x01500016, 180 bytes,
// version 3, numbers little-endian) and of the identity key 0x81010000.
class Tpm2Lookup
{
public:
    enum class Tpm2Indexes : std::uint32_t
    {
        DeviceDataArea = 0,
        IdentityKey = 1,
    };

    enum class DeviceDataEntries : std::uint32_t
    {
        StructVersionId = 0,
        StructLength = 1,
        Mac = 2,
        SerialNumber = 3,
        Reserved = 4,
        HardwareVersion = 5,
        ArticleNumber = 6,
        ArticleName = 7,
        VendorName = 8,
        DefaultPassword = 9,
        CloudUuid = 10,
    };

    // NotImplementedException "Index {0:#x} not implemented in lookup" for others.
    std::uint32_t LookupTpm2Index(Tpm2Indexes index) const;
    // NotImplementedException "Entry with value {0} not implemented in lookup" for others.
    TpmFieldPosition LookupTpm2DeviceDataField(DeviceDataEntries entry) const;
    // 03 00 00 00 and B4 00 00 00.
    std::vector<std::uint8_t> GetStructVersionId() const;
    std::vector<std::uint8_t> GetStructSize() const;
};

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
