#pragma once

#include "Kiv/BasicString.hpp"

namespace Kiv::Hardware::Commons::Settings
{
class ModuleSettings;
}

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2
{

// The module setting "tcti": the TCTI configuration of the TPM connection;
// empty when absent, which is the TSS library's default connection.
String GetTctiSetting(const Commons::Settings::ModuleSettings& settings);

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2
