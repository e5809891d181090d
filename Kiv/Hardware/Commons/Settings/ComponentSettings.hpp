#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Hardware/Commons/Settings/ModuleSettings.hpp"
#include "Kiv/System/Commons/Configuration/ConfigReader.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

#include <map>
#include <vector>

namespace Kiv::Hardware::Commons::Settings
{

// A hardware component's settings document ("HardwareComponentSettingsDocument"):
// the target (device and platform name, which select the probed module
// libraries), module libraries named per module, and the module settings,
// possibly in variants by minimal hardware version.
//
// Hardware versions are plain texts compared byte by byte ("10" sorts before
// "9"); the empty minimal version stands for every version. The module
// settings are kept sorted by module name ascending and, within a module, by
// minimal hardware version descending, so the variant that fits a version is
// the first one of its module not greater than it.
//
// Filled once by the document loader, then only read (const queries).
class ComponentSettings : public System::Commons::Xml::IXmlSerializable,
                          public System::Commons::Configuration::ConfigReader<ComponentSettings>
{
public:
    using ModuleSettingsList = std::vector<ModuleSettings>;

    ComponentSettings() = default;
    ComponentSettings(const String& deviceName, const String& platformName);
    ~ComponentSettings() override = default;

    static const String& GetDocumentXmlName();

    const String& GetDeviceName() const noexcept
    {
        return this->deviceName;
    }
    const String& GetPlatformName() const noexcept
    {
        return this->platformName;
    }

    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    // NotImplementedException: the document is read only.
    void WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context) override;

    void ValidateSettings() const;
    // InvalidConfigException naming the device name, else the platform name,
    // when it is empty.
    void ValidateDeviceAndPlatform() const;

    bool HasModuleLibraryPath(const String& moduleName) const;
    const String& GetModuleLibraryPath(const String& moduleName) const;
    // The paths in module-name order.
    std::vector<String> GetModuleLibraryPaths() const;
    void AddModuleLibraryPath(const String& moduleName, const String& path);

    void AddModuleSettings(const ModuleSettings& moduleSettings);
    bool HasModuleSettingsWithMatchingHardwareVersion(const String& moduleName, const String& hardwareVersion) const;
    bool HasModuleSettingsWithExactHardwareVersion(const String& moduleName, const String& hardwareVersion) const;
    bool HasModuleSettingsWithAnyHardwareversion(const String& moduleName) const;
    bool HasModuleSettingsWithNonDefaultHardwareversion() const;
    // KeyNotFoundException when no variant fits.
    const ModuleSettings& GetModuleSettings(const String& moduleName, const String& hardwareVersion) const;
    ModuleSettingsList GetAllModuleSettings() const;
    ModuleSettingsList::const_iterator FindNextMatchingModuleSettings(const String& moduleName,
        const String& hardwareVersion) const;
    static bool ModuleSettingsSortOrder(const String& nameA, const String& versionA, const String& nameB,
        const String& versionB);

    void ReadIncludes(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context);
    void ReadTarget(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context);
    void ReadModuleLibrary(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context);
    void ReadModuleSettings(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context);

private:
    String deviceName;
    String platformName;
    std::map<String, String> moduleLibraryPaths;
    ModuleSettingsList moduleSettings;
};

} // namespace Kiv::Hardware::Commons::Settings
