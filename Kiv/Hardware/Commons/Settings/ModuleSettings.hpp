#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Hardware/Commons/Settings/SettingField.hpp"
#include "Kiv/System/Commons/Configuration/ConfigReader.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

#include <map>

namespace Kiv::Hardware::Commons::Settings
{

// The settings one hardware module receives at set-up: named values and
// named tables (setting fields), read from one "ModuleSettings" element of a
// hardware component's settings document. Values are kept as written; what
// they mean is the module's business. Filled once, then only read.
class ModuleSettings : public System::Commons::Xml::IXmlSerializable,
                       public System::Commons::Configuration::ConfigReader<ModuleSettings>
{
public:
    // InvalidConfigException "The name of the module settings must not be
    // empty!" for an empty module name.
    ModuleSettings(const String& moduleName, const String& minimalHardwareVersion);
    ModuleSettings(const ModuleSettings&) = default;
    ModuleSettings& operator=(const ModuleSettings&) = default;
    ~ModuleSettings() override = default;

    const String& GetModuleName() const noexcept
    {
        return this->moduleName;
    }
    const String& GetMinimalHardwareVersion() const noexcept
    {
        return this->minimalHardwareVersion;
    }

    bool HasSetting(const String& key) const;
    // ArgumentException "Invalid parameter value: 'key' = '<key>'" when absent.
    const String& GetSetting(const String& key) const;
    bool HasSettingField(const String& key) const;
    // ArgumentException as GetSetting when absent.
    const SettingField& GetSettingField(const String& key) const;

    // InvalidConfigException for an empty or a repeated key.
    void AddSetting(const String& key, const String& value);
    void AddSettingField(const String& key, const SettingField& field);

    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    // Writes nothing.
    void WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context) override;
    void ReadModuleSetting(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context);
    void ReadModuleSettingList(System::Commons::Xml::XmlReader& reader,
        System::Commons::Xml::XmlSerializationContext& context);

    bool operator==(const ModuleSettings& other) const;

private:
    String moduleName;
    String minimalHardwareVersion;
    std::map<String, String> settings;
    std::map<String, SettingField> settingFields;
};

} // namespace Kiv::Hardware::Commons::Settings
