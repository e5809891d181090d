#pragma once

#include "Kiv/Hardware/Commons/Modules/HardwareModuleBase.hpp"
#include "Kiv/Hardware/IdentificationData/Modules/ITrustedDataModule.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm12/Internal/TpmAccess.hpp"

namespace Kiv::Hardware::Modules::IdentificationData::Tpm12
{

// The device's default administrator password from the device data record of
// a TPM 1.2, read at set-up.
class TrustedDataModule
    : public Commons::Modules::HardwareModuleBase<Hardware::IdentificationData::Modules::ITrustedDataModule,
          TrustedDataModule>
{
public:
    void SetupSettings(const Commons::Settings::ModuleSettings& settings,
        const Commons::Modules::HardwareModuleProvider& provider) override;
    void Dispose() override {}
    bool IsEnabled() const override { return true; }
    String GetDefaultPassword() const override { return this->defaultPassword; }

    // The password from the shared record (InitNvData done).
    void StoreRecord();

private:
    Internal::TpmAccess tpmAccess;
    String defaultPassword;
};

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm12
