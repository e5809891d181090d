#include "Kiv/Hardware/Commons/Settings/ModuleSettings.hpp"

#include "Kiv/Hardware/Commons/Settings/ModuleSettingField.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"

#include <cstdint>

namespace Kiv::Hardware::Commons::Settings
{

using System::Commons::ArgumentException;
using System::Commons::InvalidConfigException;
using System::Commons::Xml::XmlReader;
using System::Commons::Xml::XmlSerializationContext;
using System::Commons::Xml::XmlWriter;

ModuleSettings::ModuleSettings(const String& moduleName, const String& minimalHardwareVersion)
    : moduleName(moduleName), minimalHardwareVersion(minimalHardwareVersion)
{
    if (moduleName.empty())
    {
        throw InvalidConfigException("The name of the module settings must not be empty!");
    }
}

bool ModuleSettings::HasSetting(const String& key) const
{
    return this->settings.contains(key);
}

const String& ModuleSettings::GetSetting(const String& key) const
{
    const auto found = this->settings.find(key);
    if (found == this->settings.end())
    {
        throw ArgumentException(ArgumentException::defaultMessage, "key", key);
    }
    return found->second;
}

bool ModuleSettings::HasSettingField(const String& key) const
{
    return this->settingFields.contains(key);
}

const SettingField& ModuleSettings::GetSettingField(const String& key) const
{
    const auto found = this->settingFields.find(key);
    if (found == this->settingFields.end())
    {
        throw ArgumentException(ArgumentException::defaultMessage, "key", key);
    }
    return found->second;
}

void ModuleSettings::AddSetting(const String& key, const String& value)
{
    if (key.empty())
    {
        throw InvalidConfigException("Empty key for setting of module '{0}'", this->moduleName);
    }
    if (!this->settings.emplace(key, value).second)
    {
        throw InvalidConfigException("Duplicate setting '{0}' for module '{1}'", key, this->moduleName);
    }
}

void ModuleSettings::AddSettingField(const String& key, const SettingField& field)
{
    if (key.empty())
    {
        throw InvalidConfigException("Empty key for setting field of module '{0}'", this->moduleName);
    }
    if (!this->settingFields.emplace(key, field).second)
    {
        throw InvalidConfigException("Duplicate setting field '{0}' for module '{1}'", key, this->moduleName);
    }
}

void ModuleSettings::ReadXml(XmlReader& reader, XmlSerializationContext& context)
{
    ReadMaxElements(*this,
        {{"ModuleSetting", 0, &ModuleSettings::ReadModuleSetting},
            {"ModuleSettingField", 0, &ModuleSettings::ReadModuleSettingList}},
        MaxElements, reader, context);
}

void ModuleSettings::WriteXml(XmlWriter&, XmlSerializationContext&)
{
}

void ModuleSettings::ReadModuleSetting(XmlReader& reader, XmlSerializationContext&)
{
    const auto key = reader.GetAttributeValue<String>("key");
    const auto value = reader.GetAttributeValue<String>("value");
    this->AddSetting(key, value);
}

void ModuleSettings::ReadModuleSettingList(XmlReader& reader, XmlSerializationContext& context)
{
    // The reader refuses a leading "-" on an unsigned number, so "-1" cannot
    // wrap to 4294967295.
    const auto lineLen = reader.GetAttributeValue<std::uint32_t>("lineLen");
    ModuleSettingField field(lineLen);
    field.ReadXml(reader, context);
    // The key only after the lines: a faulty line is reported first.
    const auto key = reader.GetAttributeValue<String>("key");
    this->AddSettingField(key, field.GetSettingField());
}

bool ModuleSettings::operator==(const ModuleSettings& other) const
{
    return this->moduleName == other.moduleName && this->minimalHardwareVersion == other.minimalHardwareVersion
        && this->settings == other.settings && this->settingFields == other.settingFields;
}

} // namespace Kiv::Hardware::Commons::Settings
