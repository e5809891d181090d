#pragma once

#include "Kiv/Hardware/Commons/Modules/HardwareModuleBase.hpp"
#include "Kiv/Hardware/IdentificationData/Modules/IIdentificationDataModule.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/Tpm2Lookup.hpp"

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2
{

namespace Internal
{
class NvArea;
}

// The device's identity from the device data record of the TPM 2.0 (NV index
// 0x01500016) and its fingerprint from the key 0x81010000, read once at
// set-up; afterwards the texts never change, so any thread may read them.
// The module setting "tcti" names the TPM connection (empty or absent: the
// TSS default).
class IdentificationDataModule
    : public Commons::Modules::HardwareModuleBase<Hardware::IdentificationData::Modules::IIdentificationDataModule,
          IdentificationDataModule>
{
public:
    IdentificationDataModule() = default;
    ~IdentificationDataModule() override = default;

    // The exception of the step that failed; values stored before it stay.
    void SetupSettings(const Commons::Settings::ModuleSettings& settings,
        const Commons::Modules::HardwareModuleProvider& provider) override;
    void Dispose() override {}
    bool IsEnabled() const override { return true; }

    String GetVendorName() const override { return this->vendorName; }
    String GetArticleName() const override { return this->articleName; }
    String GetArticleNumber() const override { return this->articleNumber; }
    String GetSerialNumber() const override { return this->serialNumber; }
    String GetHardwareVersion() const override { return this->hardwareVersion; }
    String GetCloudUuid() const override { return this->cloudUuid; }
    String GetUniqueHardwareId() const override { return this->uniqueHardwareId; }

    // Checks the record's header and stores its six texts, in the order serial
    // number, hardware version, article number, article name, vendor name,
    // cloud UUID.
    void StoreRecord(const Internal::NvArea& area);

private:
    String vendorName;
    String articleName;
    String articleNumber;
    String serialNumber;
    String hardwareVersion;
    String cloudUuid;
    String uniqueHardwareId;
    Internal::Tpm2Lookup lookup;
};

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2
