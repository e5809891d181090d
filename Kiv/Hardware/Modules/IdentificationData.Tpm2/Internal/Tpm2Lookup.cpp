#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/Tpm2Lookup.hpp"

#include "Kiv/System/Commons/NotImplementedException.hpp"

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
{

using System::Commons::NotImplementedException;

namespace
{

std::vector<std::uint8_t> LittleEndian(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

} // namespace

std::uint32_t Tpm2Lookup::LookupTpm2Index(Tpm2Indexes index) const
{
    switch (index)
    {
    case Tpm2Indexes::DeviceDataArea:
        return 0x01500016;
    case Tpm2Indexes::IdentityKey:
        return 0x81010000;
    }
    throw NotImplementedException("Index {0:#x} not implemented in lookup", static_cast<std::uint32_t>(index));
}

TpmFieldPosition Tpm2Lookup::LookupTpm2DeviceDataField(DeviceDataEntries entry) const
{
    switch (entry)
    {
    case DeviceDataEntries::StructVersionId:
        return {0, 4};
    case DeviceDataEntries::StructLength:
        return {4, 4};
    case DeviceDataEntries::Mac:
        return {8, 20};
    case DeviceDataEntries::SerialNumber:
        return {28, 16};
    case DeviceDataEntries::Reserved:
        return {44, 12};
    case DeviceDataEntries::HardwareVersion:
        return {56, 4};
    case DeviceDataEntries::ArticleNumber:
        return {60, 12};
    case DeviceDataEntries::ArticleName:
        return {72, 32};
    case DeviceDataEntries::VendorName:
        return {104, 32};
    case DeviceDataEntries::DefaultPassword:
        return {136, 8};
    case DeviceDataEntries::CloudUuid:
        return {144, 36};
    }
    throw NotImplementedException("Entry with value {0} not implemented in lookup", static_cast<std::uint32_t>(entry));
}

std::vector<std::uint8_t> Tpm2Lookup::GetStructVersionId() const
{
    return LittleEndian(3);
}

std::vector<std::uint8_t> Tpm2Lookup::GetStructSize() const
{
    return LittleEndian(180);
}

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
