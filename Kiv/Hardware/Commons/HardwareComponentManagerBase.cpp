#include "Kiv/Hardware/Commons/HardwareComponentManagerBase.hpp"

#include "Kiv/Hardware/Commons/Internal/HardwareModuleManager.hpp"
#include "Kiv/Hardware/Commons/Settings/ComponentSettings.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/Xml/MultiXmlConfigDocument.hpp"

#include <exception>

namespace Kiv::Hardware::Commons
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;

HardwareComponentManagerBase::HardwareComponentManagerBase(const String& componentTitle,
    const std::vector<String>& moduleNames, const String& librariesDirectory)
    : moduleManager(std::make_unique<Internal::HardwareModuleManager>(componentTitle, moduleNames, librariesDirectory)),
      componentSettings(std::make_unique<Settings::ComponentSettings>())
{
}

HardwareComponentManagerBase::~HardwareComponentManagerBase()
{
    try
    {
        this->Dispose();
    }
    catch (const std::exception& e)
    {
        try
        {
            LogFormat(log, LogLevel::Error, "Disposing the hardware component manager of '{0}' failed: {1}",
                this->GetComponentTitle(), e.what());
        }
        catch (...)
        {
        }
    }
    catch (...)
    {
    }
}

void HardwareComponentManagerBase::LoadSettings(const String& path)
{
    System::Commons::Xml::MultiXmlConfigDocument document(Settings::ComponentSettings::GetDocumentXmlName(),
        *this->componentSettings);
    document.Load(path);
    this->componentSettings->ValidateSettings();
}

void HardwareComponentManagerBase::SetupSettings(const String& hardwareVersion)
{
    this->ValidateSettings(*this->componentSettings);
    this->moduleManager->SetupSettings(*this->componentSettings, hardwareVersion);
    this->InitializeModulePointers();
}

void HardwareComponentManagerBase::PublishServices() const
{
    this->PublishHardareModuleServices();
}

void HardwareComponentManagerBase::Dispose()
{
    this->ClearModulePointers();
    this->moduleManager->Dispose();
}

const String& HardwareComponentManagerBase::GetComponentTitle() const
{
    return this->moduleManager->GetComponentTitle();
}

Modules::IHardwareModule* HardwareComponentManagerBase::GetHardwareModuleByName(const String& moduleName) const
{
    return this->moduleManager->GetHardwareModuleByName(moduleName);
}

void HardwareComponentManagerBase::EnsureNoHardwareVersionDependentSettings(const Settings::ComponentSettings& settings) const
{
    if (settings.HasModuleSettingsWithNonDefaultHardwareversion())
    {
        throw System::Commons::InvalidConfigException(
            "This component ({0}) must not have hardware version dependent settings!", this->GetComponentTitle());
    }
}

void HardwareComponentManagerBase::ValidateSettings(const Settings::ComponentSettings&) const
{
}

void HardwareComponentManagerBase::InitializeModulePointers()
{
}

void HardwareComponentManagerBase::ClearModulePointers()
{
}

} // namespace Kiv::Hardware::Commons
