#include "Kiv/Hardware/IdentificationData/IdentificationDataComponent.hpp"

#include "Kiv/Hardware/IdentificationData/Modules/IIdentificationDataModule.hpp"
#include "Kiv/Hardware/IdentificationData/Modules/ITrustedDataModule.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"
#include "Kiv/System/Um/Services/Internal/DefaultPasswordServiceProxyFactory.hpp"
#include "Kiv/System/Um/Services/Internal/IDefaultPasswordService.hpp"

namespace Kiv::Hardware::IdentificationData
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;
using System::Um::Services::Internal::DefaultPasswordServiceProxyFactory;
using System::Um::Services::Internal::IDefaultPasswordService;

IdentificationDataComponent::IdentificationDataComponent(System::Acf::IApplication& application, const String& name)
    : HardwareComponentBase(application, name, startOrder)
{
}

IdentificationDataComponent::~IdentificationDataComponent() = default;

void IdentificationDataComponent::SubscribeServices()
{
    this->defaultPasswordService =
        System::Rsc::ServiceManager::GetService<IDefaultPasswordService, DefaultPasswordServiceProxyFactory>();
}

void IdentificationDataComponent::LogSetupSettings(const Internal::IdentificationDataComponentManager&)
{
    this->LogDeviceIdentification();
    this->SetDefaultAdminPassword();
}

void IdentificationDataComponent::LogDeviceIdentification() const
{
    const Modules::IIdentificationDataModule* module = ManagerInstance::GetInstance().GetIdentificationDataModule();
    if (module == nullptr || !module->IsEnabled())
    {
        return;
    }
    const String vendorName = module->GetVendorName();
    const String articleName = module->GetArticleName();
    const String articleNumber = module->GetArticleNumber();
    const String hardwareVersion = module->GetHardwareVersion();
    const String serialNumber = module->GetSerialNumber();
    LogFormat(this->GetLog(), LogLevel::Info, "{0}, {1} ({2}), HW {3}, serial={4}", vendorName, articleName,
        articleNumber, hardwareVersion, serialNumber);
}

void IdentificationDataComponent::SetDefaultAdminPassword() const
{
    const Modules::ITrustedDataModule* module = ManagerInstance::GetInstance().GetTrustedDataModule();
    if (module == nullptr || !module->IsEnabled())
    {
        return;
    }
    const String libraryFileName = module->GetLibraryFileName();
    const String password = module->GetDefaultPassword();
    if (password.empty())
    {
        // An unprovisioned record: an empty admin password would let anyone
        // in, so user management keeps its own default.
        LogFormat(this->GetLog(), LogLevel::Warning,
            "Module {0} will set an empty passwordString, this may not be intended", libraryFileName);
        return;
    }
    if (password.size() > 127)
    {
        // Not through RscString's own check: its message would carry the text.
        throw System::Commons::ArgumentException::Create("arg", String(), "Input string is too long");
    }
    if (this->defaultPasswordService == nullptr)
    {
        throw System::Commons::InvalidOperationException(
            "Could not retrieve service '{0}' from service provider '{1}'.",
            TypeName<IDefaultPasswordService>(), DefaultPasswordServiceProxyFactory::GetInstance().GetServiceProviderName());
    }
    if (this->defaultPasswordService->SetDefaultAdminPassword(System::Rsc::Services::RscString<128>(password)))
    {
        LogFormat(this->GetLog(), LogLevel::Debug, "Default password was set by module {0}", libraryFileName);
    }
}

} // namespace Kiv::Hardware::IdentificationData
