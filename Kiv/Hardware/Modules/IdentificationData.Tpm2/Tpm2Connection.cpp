#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Tpm2Connection.hpp"

#include "Kiv/Hardware/Commons/Settings/ModuleSettings.hpp"

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2
{

String GetTctiSetting(const Commons::Settings::ModuleSettings& settings)
{
    return settings.HasSetting("tcti") ? settings.GetSetting("tcti") : String();
}

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2
