#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/IdentificationDataModule.hpp"

#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/NvArea.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/ObjectHandle.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/TpmId.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Tpm2Connection.hpp"

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2
{

using Internal::NvArea;
using Internal::ObjectHandle;
using Internal::TPM_Hierarchy;
using Internal::Tpm2Lookup;
using Entry = Tpm2Lookup::DeviceDataEntries;

void IdentificationDataModule::SetupSettings(
    const Commons::Settings::ModuleSettings& settings, const Commons::Modules::HardwareModuleProvider&)
{
    const String tcti = GetTctiSetting(settings);
    {
        const NvArea area(ObjectHandle(
            this->lookup.LookupTpm2Index(Tpm2Lookup::Tpm2Indexes::DeviceDataArea), TPM_Hierarchy::Owner, tcti));
        this->StoreRecord(area);
    }
    const Internal::TpmId id(
        ObjectHandle(this->lookup.LookupTpm2Index(Tpm2Lookup::Tpm2Indexes::IdentityKey), TPM_Hierarchy::Owner, tcti));
    this->uniqueHardwareId = id.GetFid();
}

void IdentificationDataModule::StoreRecord(const NvArea& area)
{
    const auto position = [this](Entry entry) { return this->lookup.LookupTpm2DeviceDataField(entry); };
    area.AssertStructConsistency(position(Entry::StructVersionId), position(Entry::StructLength),
        this->lookup.GetStructVersionId(), this->lookup.GetStructSize());
    this->serialNumber = area.InterpretDataFromBinaryFormat(position(Entry::SerialNumber));
    this->hardwareVersion = area.InterpretDataFromBinaryFormat(position(Entry::HardwareVersion));
    this->articleNumber = area.InterpretDataFromBinaryFormat(position(Entry::ArticleNumber));
    this->articleName = area.InterpretDataFromBinaryFormat(position(Entry::ArticleName));
    this->vendorName = area.InterpretDataFromBinaryFormat(position(Entry::VendorName));
    this->cloudUuid = area.InterpretDataFromBinaryFormat(position(Entry::CloudUuid));
}

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2
