#pragma once

#include "Kiv/Hardware/Commons/Modules/HardwareModuleBase.hpp"
#include "Kiv/Hardware/IdentificationData/Modules/IIdentificationDataModule.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm12/Internal/TpmAccess.hpp"

namespace Kiv::Hardware::Modules::IdentificationData::Tpm12
{

// The device's identity from the device data record of a TPM 1.2 and the
// fingerprint of its endorsement key, read at set-up; afterwards the texts
// never change. Failures are InvalidOperationException with the access
// layer's code ("Could not read TPM NV-Data. Error {0}" and the like).
class IdentificationDataModule
    : public Commons::Modules::HardwareModuleBase<Hardware::IdentificationData::Modules::IIdentificationDataModule,
          IdentificationDataModule>
{
public:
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

    // The record's fields from the shared record (InitNvData done).
    void StoreRecord();

private:
    Internal::TpmAccess tpmAccess;
    String vendorName;
    String articleName;
    String articleNumber;
    String serialNumber;
    String hardwareVersion;
    String cloudUuid;
    String uniqueHardwareId;
};

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm12
