// Reads arbitrary text as a "DiUserConfigurationDocument": whatever the file
// holds, reading ends in the two texts or in the system's exception.
#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Linux/SettingsDataModule.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Linux/UserConfig.hpp"
#include "Kiv/System/Commons/Tests/FuzzProcessOnce.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

using Kiv::Hardware::Modules::IdentificationData::Linux::SettingsDataModule;
using Kiv::Hardware::Modules::IdentificationData::Linux::UserConfig;
using Kiv::System::Commons::Xml::XmlConfigDocument;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The modules log; the process set-up turns logging off.
    Kiv::System::Commons::Tests::SetUpFuzzProcessOnce();
    UserConfig config;
    try
    {
        XmlConfigDocument document(SettingsDataModule::UserConfigurationDocumentName, config);
        document.LoadString(Kiv::String(std::string(reinterpret_cast<const char*>(data), size)));
    }
    catch (const Kiv::Exception&)
    {
        return 0;
    }
    // What was read can be checked like a new text.
    (void)SettingsDataModule::CheckForWrite(config.GetFunction());
    (void)SettingsDataModule::CheckForWrite(config.GetLocation());
    return 0;
}
