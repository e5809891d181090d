#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/TrustedDataModule.hpp"

#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/NvArea.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/ObjectHandle.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Tpm2Connection.hpp"

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2
{

using Internal::NvArea;
using Internal::ObjectHandle;
using Internal::TPM_Hierarchy;
using Internal::Tpm2Lookup;
using Entry = Tpm2Lookup::DeviceDataEntries;

void TrustedDataModule::SetupSettings(
    const Commons::Settings::ModuleSettings& settings, const Commons::Modules::HardwareModuleProvider&)
{
    const NvArea area(ObjectHandle(this->lookup.LookupTpm2Index(Tpm2Lookup::Tpm2Indexes::DeviceDataArea),
        TPM_Hierarchy::Owner, GetTctiSetting(settings)));
    this->StoreRecord(area);
}

void TrustedDataModule::StoreRecord(const NvArea& area)
{
    area.AssertStructConsistency(this->lookup.LookupTpm2DeviceDataField(Entry::StructVersionId),
        this->lookup.LookupTpm2DeviceDataField(Entry::StructLength), this->lookup.GetStructVersionId(),
        this->lookup.GetStructSize());
    this->defaultPassword =
        area.InterpretDataFromBinaryFormat(this->lookup.LookupTpm2DeviceDataField(Entry::DefaultPassword));
}

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2
