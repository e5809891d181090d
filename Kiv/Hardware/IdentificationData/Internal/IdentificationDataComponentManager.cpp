#include "Kiv/Hardware/IdentificationData/Internal/IdentificationDataComponentManager.hpp"

#include "Kiv/Hardware/Commons/HardwareServicePublisher.hpp"
#include "Kiv/Hardware/IdentificationData/Modules/IIdentificationDataModule.hpp"
#include "Kiv/Hardware/IdentificationData/Modules/ISettingsDataModule.hpp"
#include "Kiv/Hardware/IdentificationData/Modules/ITrustedDataModule.hpp"
#include "Kiv/Hardware/IdentificationData/Services/Internal/IdentificationDataServiceFactory.hpp"
#include "Kiv/Hardware/IdentificationData/Services/Internal/IdentificationDataServiceImpl.hpp"
#include "Kiv/Hardware/IdentificationData/Services/Internal/SettingsDataServiceFactory.hpp"
#include "Kiv/Hardware/IdentificationData/Services/Internal/SettingsDataServiceImpl.hpp"
#include "Kiv/Hardware/IdentificationData/Services/Internal/TrustedDataServiceFactory.hpp"
#include "Kiv/Hardware/IdentificationData/Services/Internal/TrustedDataServiceImpl.hpp"

namespace Kiv::Hardware::IdentificationData::Internal
{

using Commons::HardwareServicePublisher;
using Modules::IIdentificationDataModule;
using Modules::ISettingsDataModule;
using Modules::ITrustedDataModule;

IdentificationDataComponentManager::IdentificationDataComponentManager(const String& librariesDirectory)
    : HardwareComponentManagerBase(componentTitle,
          GetModuleNames<IIdentificationDataModule, ITrustedDataModule, ISettingsDataModule>(), librariesDirectory)
{
}

void IdentificationDataComponentManager::ValidateSettings(const Commons::Settings::ComponentSettings& settings) const
{
    this->EnsureNoHardwareVersionDependentSettings(settings);
}

void IdentificationDataComponentManager::PublishHardareModuleServices() const
{
    HardwareServicePublisher::PublishIfEnabled(this->identificationDataModule,
        Services::Internal::IdentificationDataServiceImpl::serviceName,
        Services::Internal::IdentificationDataServiceFactory::GetInstance());
    HardwareServicePublisher::PublishIfEnabled(this->trustedDataModule,
        Services::Internal::TrustedDataServiceImpl::serviceName,
        Services::Internal::TrustedDataServiceFactory::GetInstance());
    HardwareServicePublisher::PublishIfEnabled(this->settingsDataModule,
        Services::Internal::SettingsDataServiceImpl::serviceName,
        Services::Internal::SettingsDataServiceFactory::GetInstance());
}

void IdentificationDataComponentManager::InitializeModulePointers()
{
    this->identificationDataModule = this->GetHardwareModule<IIdentificationDataModule>();
    this->trustedDataModule = this->GetHardwareModule<ITrustedDataModule>();
    this->settingsDataModule = this->GetHardwareModule<ISettingsDataModule>();
}

void IdentificationDataComponentManager::ClearModulePointers()
{
    this->identificationDataModule = nullptr;
    this->trustedDataModule = nullptr;
    this->settingsDataModule = nullptr;
}

} // namespace Kiv::Hardware::IdentificationData::Internal
