// Reads arbitrary text as a "DiUserConfigurationDocument": whatever the file
// holds, reading ends in the two texts or in the system's exception.
#include "Kiv/AppDomain.hpp"
#include "Kiv/BasicString.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Linux/SettingsDataModule.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Linux/UserConfig.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

using Kiv::Hardware::Modules::IdentificationData::Linux::SettingsDataModule;
using Kiv::Hardware::Modules::IdentificationData::Linux::UserConfig;
using Kiv::System::Commons::Xml::XmlConfigDocument;

namespace
{

// The reader's warnings need a log manager; nothing is written.
void EnsureRuntime()
{
    static const bool ready = [] {
        if (!Kiv::Singleton<Kiv::AppDomain>::IsCreated())
        {
            Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
        }
        using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
        using Kiv::System::Commons::Diagnostics::Logging::LogManager;
        Kiv::System::Ve::Internal::ServiceFactory::CreateServiceFactory();
        LogManager::Create(LogLevel::Off, nullptr, false, nullptr);
        return true;
    }();
    (void)ready;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EnsureRuntime();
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
