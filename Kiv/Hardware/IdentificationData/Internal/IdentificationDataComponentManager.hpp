#pragma once

#include "Kiv/Hardware/Commons/HardwareComponentManagerBase.hpp"

namespace Kiv::Hardware::IdentificationData::Modules
{
class IIdentificationDataModule;
class ISettingsDataModule;
class ITrustedDataModule;
} // namespace Kiv::Hardware::IdentificationData::Modules

namespace Kiv::Hardware::IdentificationData::Internal
{

// The manager of the identification data area: its three kinds of module
// and their services. It sets its modules up without a hardware version (it
// is the source of that version), so its settings may not depend on one.
//
// The module pointers are written by the framework's thread only at the end
// of set-up and at disposal; service calls read them while they pin the
// manager (HardwareManagerInstance).
class IdentificationDataComponentManager : public Commons::HardwareComponentManagerBase
{
public:
    static constexpr const char* componentTitle = "IdentificationData";

    // An empty librariesDirectory is the framework's libraries folder.
    explicit IdentificationDataComponentManager(const String& librariesDirectory = String());

    Modules::IIdentificationDataModule* GetIdentificationDataModule() const noexcept { return this->identificationDataModule; }
    Modules::ITrustedDataModule* GetTrustedDataModule() const noexcept { return this->trustedDataModule; }
    Modules::ISettingsDataModule* GetSettingsDataModule() const noexcept { return this->settingsDataModule; }

protected:
    void ValidateSettings(const Commons::Settings::ComponentSettings& settings) const override;
    void PublishHardareModuleServices() const override;
    void InitializeModulePointers() override;
    void ClearModulePointers() override;

private:
    Modules::IIdentificationDataModule* identificationDataModule = nullptr;
    Modules::ITrustedDataModule* trustedDataModule = nullptr;
    Modules::ISettingsDataModule* settingsDataModule = nullptr;
};

} // namespace Kiv::Hardware::IdentificationData::Internal
