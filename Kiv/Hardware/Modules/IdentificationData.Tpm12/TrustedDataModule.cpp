#include "Kiv/Hardware/Modules/IdentificationData.Tpm12/TrustedDataModule.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <array>
#include <cstring>

namespace Kiv::Hardware::Modules::IdentificationData::Tpm12
{

using System::Commons::InvalidOperationException;

void TrustedDataModule::SetupSettings(
    const Commons::Settings::ModuleSettings&, const Commons::Modules::HardwareModuleProvider&)
{
    const std::int32_t code = this->tpmAccess.InitNvData();
    if (code != 0)
    {
        throw InvalidOperationException("Could not read TPM NV-Data. Error {0}", code);
    }
    this->StoreRecord();
}

void TrustedDataModule::StoreRecord()
{
    std::array<char, 100> buffer{};
    const std::int32_t code = this->tpmAccess.GetDefaultPassword(buffer.data(), buffer.size());
    if (code != 0)
    {
        throw InvalidOperationException("Could not read DefaultPassword. Error {0}", code);
    }
    this->defaultPassword = String(std::string(buffer.data(), ::strnlen(buffer.data(), buffer.size())));
}

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm12
