#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Tests
{

inline const std::string sampleCloudUuid = "0f8fad5b-d9cb-469f-a165-70867728950e";

// A device data record of the given version and length field: the sample
// device "ACME Test Vendor, TEST-CONTROLLER 1000 (1234567), HW 0003,
// serial=SN123456", password "Pw1234ab". Texts are zero-filled in their fields.
inline std::vector<std::uint8_t> SampleRecord(std::uint32_t version = 3, std::uint32_t length = 180,
    const std::string& password = "Pw1234ab", const std::string& hardwareVersion = "0003")
{
    std::vector<std::uint8_t> record(180, 0);
    const auto number = [&](std::size_t offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
        {
            record[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    };
    const auto text = [&](std::size_t offset, std::size_t size, const std::string& value) {
        std::memcpy(record.data() + offset, value.data(), std::min(size, value.size()));
    };
    number(0, version);
    number(4, length);
    text(8, 20, "00:11:22:33:44:55");
    text(28, 16, "SN123456");
    text(56, 4, hardwareVersion);
    text(60, 12, "1234567");
    text(72, 32, "TEST-CONTROLLER 1000");
    text(104, 32, "ACME Test Vendor");
    text(136, 8, password);
    text(144, 36, sampleCloudUuid);
    return record;
}

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Tests
