#pragma once

#include "Kiv/Hardware/Commons/Modules/HardwareModuleBase.hpp"
#include "Kiv/Hardware/IdentificationData/Modules/ITrustedDataModule.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/Tpm2Lookup.hpp"

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2
{

namespace Internal
{
class NvArea;
}

// The device's default administrator password from the device data record of
// the TPM 2.0 (bytes 136 to 143 of NV index 0x01500016), read once at set-up.
// The module setting "tcti" names the TPM connection (empty or absent: the
// TSS default).
class TrustedDataModule
    : public Commons::Modules::HardwareModuleBase<Hardware::IdentificationData::Modules::ITrustedDataModule,
          TrustedDataModule>
{
public:
    TrustedDataModule() = default;
    ~TrustedDataModule() override = default;

    void SetupSettings(const Commons::Settings::ModuleSettings& settings,
        const Commons::Modules::HardwareModuleProvider& provider) override;
    void Dispose() override {}
    bool IsEnabled() const override { return true; }
    String GetDefaultPassword() const override { return this->defaultPassword; }

    // Checks the record's header and stores the password's printable characters.
    void StoreRecord(const Internal::NvArea& area);

private:
    String defaultPassword;
    Internal::Tpm2Lookup lookup;
};

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2
