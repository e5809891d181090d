#pragma once

#include "Kiv/Hardware/Commons/Modules/HardwareModuleBase.hpp"
#include "Kiv/Hardware/IdentificationData/Modules/ISettingsDataModule.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Linux/UserConfig.hpp"

#include <mutex>

namespace Kiv::Hardware::Modules::IdentificationData::Linux
{

// The device's location and function texts, kept in the
// "DiUserConfigurationDocument" at the path of the setting "ConfigFilePath".
// The file is read at set-up and rewritten (atomically) after each accepted
// change. A new text has at most 32 bytes, each printable ASCII.
//
// Locking: mutex guards configFilePath, userConfig and fileUnreadable. The
// setters hold it over check, store and save, so concurrent changes cannot
// interleave their saves and the file always holds what memory holds; a
// failed save restores the old text. The getters take it for their copy.
class SettingsDataModule
    : public Commons::Modules::HardwareModuleBase<Hardware::IdentificationData::Modules::ISettingsDataModule,
          SettingsDataModule>
{
public:
    static constexpr const char* UserConfigurationDocumentName = "DiUserConfigurationDocument";
    static constexpr std::size_t maxTextLength = 32;

    SettingsDataModule() = default;
    ~SettingsDataModule() override = default;

    // ArgumentException for a missing setting, "Input is empty." for an empty
    // one and "Input is not of required type." for one without a word; the
    // reader's exceptions for a malformed file.
    void SetupSettings(const Commons::Settings::ModuleSettings& settings,
        const Commons::Modules::HardwareModuleProvider& provider) override;
    void Dispose() override {}
    bool IsEnabled() const override { return true; }

    // None, InvalidFormat or OutOfRange; UnknownError, with nothing changed,
    // while the file that exists could not be read at set-up (saving would
    // destroy it). A failed save raises the document's exception with the old
    // text kept.
    Commons::Modules::AccessErrorCode SetLocation(const String& location) override;
    String GetLocaton() const override;
    Commons::Modules::AccessErrorCode SetFunction(const String& function) override;
    String GetFunction() const override;

    static Commons::Modules::AccessErrorCode CheckForWrite(const String& text);
    const String& GetConfigFilePath() const noexcept { return this->configFilePath; }

private:
    using Setter = void (UserConfig::*)(const String&);
    using Getter = const String& (UserConfig::*)() const noexcept;

    Commons::Modules::AccessErrorCode Change(const String& text, Getter getter, Setter setter);
    // Call with the mutex held.
    void LoadConfig();
    void SaveConfig();

    mutable std::mutex mutex;
    String configFilePath;
    UserConfig userConfig;
    // The file exists but could not be read at set-up.
    bool fileUnreadable = false;
};

} // namespace Kiv::Hardware::Modules::IdentificationData::Linux
