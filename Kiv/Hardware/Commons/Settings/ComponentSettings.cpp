#include "Kiv/Hardware/Commons/Settings/ComponentSettings.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/Configuration/PlaceholderExpression.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/KeyNotFoundException.hpp"
#include "Kiv/System/Commons/NotImplementedException.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

#include <algorithm>

namespace Kiv::Hardware::Commons::Settings
{

using System::Commons::ArgumentException;
using System::Commons::InvalidConfigException;
using System::Commons::KeyNotFoundException;
using System::Commons::NotImplementedException;
using System::Commons::Configuration::PlaceholderExpression;
using System::Commons::Xml::XmlReader;
using System::Commons::Xml::XmlSerializationContext;
using System::Commons::Xml::XmlWriter;

ComponentSettings::ComponentSettings(const String& deviceName, const String& platformName)
    : deviceName(deviceName), platformName(platformName)
{
}

const String& ComponentSettings::GetDocumentXmlName()
{
    static const String documentXmlName("HardwareComponentSettingsDocument");
    return documentXmlName;
}

void ComponentSettings::ReadXml(XmlReader& reader, XmlSerializationContext& context)
{
    ReadMaxElements(*this,
        {{"Includes", 0, &ComponentSettings::ReadIncludes}, {"Target", 0, &ComponentSettings::ReadTarget},
            {"ModuleLibrary", 0, &ComponentSettings::ReadModuleLibrary},
            {"ModuleSettings", 0, &ComponentSettings::ReadModuleSettings}},
        MaxElements, reader, context);
}

void ComponentSettings::WriteXml(XmlWriter&, XmlSerializationContext&)
{
    throw NotImplementedException(NotImplementedException::defaultMessage, "WriteXml");
}

void ComponentSettings::ValidateSettings() const
{
    this->ValidateDeviceAndPlatform();
}

void ComponentSettings::ValidateDeviceAndPlatform() const
{
    constexpr const char* message = "No hardware {} specified! Specify the device name for this target in the component's {} files.";
    if (this->deviceName.empty())
    {
        throw InvalidConfigException(message, "device name", GetDocumentXmlName());
    }
    if (this->platformName.empty())
    {
        throw InvalidConfigException(message, "platform name", GetDocumentXmlName());
    }
}

bool ComponentSettings::HasModuleLibraryPath(const String& moduleName) const
{
    return this->moduleLibraryPaths.contains(moduleName);
}

const String& ComponentSettings::GetModuleLibraryPath(const String& moduleName) const
{
    const auto found = this->moduleLibraryPaths.find(moduleName);
    if (found == this->moduleLibraryPaths.end())
    {
        throw ArgumentException(ArgumentException::defaultMessage, "moduleName", moduleName);
    }
    return found->second;
}

std::vector<String> ComponentSettings::GetModuleLibraryPaths() const
{
    std::vector<String> paths;
    for (const auto& entry : this->moduleLibraryPaths)
    {
        paths.push_back(entry.second);
    }
    return paths;
}

void ComponentSettings::AddModuleLibraryPath(const String& moduleName, const String& path)
{
    if (moduleName.empty())
    {
        throw InvalidConfigException("Cannot define a module library path for an empty module name.");
    }
    if (path.empty())
    {
        throw InvalidConfigException("Cannot define an empty module library path for module '{0}'", moduleName);
    }
    if (!this->moduleLibraryPaths.emplace(moduleName, path).second)
    {
        throw InvalidConfigException("Duplicate module library path for '{0}'", moduleName);
    }
}

bool ComponentSettings::ModuleSettingsSortOrder(const String& nameA, const String& versionA, const String& nameB,
    const String& versionB)
{
    if (nameA != nameB)
    {
        return nameA < nameB;
    }
    return versionA > versionB;
}

void ComponentSettings::AddModuleSettings(const ModuleSettings& entry)
{
    if (this->HasModuleSettingsWithExactHardwareVersion(entry.GetModuleName(), entry.GetMinimalHardwareVersion()))
    {
        throw InvalidConfigException("Duplicate ModuleSettings for '{0}', minimalHardwareVersion='{1}'",
            entry.GetModuleName(), entry.GetMinimalHardwareVersion());
    }
    const auto position = std::lower_bound(this->moduleSettings.begin(), this->moduleSettings.end(), entry,
        [](const ModuleSettings& a, const ModuleSettings& b) {
            return ModuleSettingsSortOrder(
                a.GetModuleName(), a.GetMinimalHardwareVersion(), b.GetModuleName(), b.GetMinimalHardwareVersion());
        });
    this->moduleSettings.insert(position, entry);
}

ComponentSettings::ModuleSettingsList::const_iterator ComponentSettings::FindNextMatchingModuleSettings(
    const String& moduleName, const String& hardwareVersion) const
{
    const auto position = std::lower_bound(this->moduleSettings.begin(), this->moduleSettings.end(), 0,
        [&](const ModuleSettings& entry, int) {
            return ModuleSettingsSortOrder(
                entry.GetModuleName(), entry.GetMinimalHardwareVersion(), moduleName, hardwareVersion);
        });
    if (position != this->moduleSettings.end() && position->GetModuleName() == moduleName)
    {
        return position;
    }
    return this->moduleSettings.end();
}

bool ComponentSettings::HasModuleSettingsWithMatchingHardwareVersion(
    const String& moduleName, const String& hardwareVersion) const
{
    return this->FindNextMatchingModuleSettings(moduleName, hardwareVersion) != this->moduleSettings.end();
}

bool ComponentSettings::HasModuleSettingsWithExactHardwareVersion(
    const String& moduleName, const String& hardwareVersion) const
{
    const auto found = this->FindNextMatchingModuleSettings(moduleName, hardwareVersion);
    return found != this->moduleSettings.end() && found->GetMinimalHardwareVersion() == hardwareVersion;
}

bool ComponentSettings::HasModuleSettingsWithAnyHardwareversion(const String& moduleName) const
{
    const auto position = std::lower_bound(this->moduleSettings.begin(), this->moduleSettings.end(), 0,
        [&](const ModuleSettings& entry, int) { return entry.GetModuleName() < moduleName; });
    return position != this->moduleSettings.end() && position->GetModuleName() == moduleName;
}

bool ComponentSettings::HasModuleSettingsWithNonDefaultHardwareversion() const
{
    return std::any_of(this->moduleSettings.begin(), this->moduleSettings.end(),
        [](const ModuleSettings& entry) { return !entry.GetMinimalHardwareVersion().empty(); });
}

const ModuleSettings& ComponentSettings::GetModuleSettings(const String& moduleName, const String& hardwareVersion) const
{
    const auto found = this->FindNextMatchingModuleSettings(moduleName, hardwareVersion);
    if (found == this->moduleSettings.end())
    {
        throw KeyNotFoundException(KeyNotFoundException::defaultMessage,
            String::Format("'{}'/'{}'", moduleName, hardwareVersion));
    }
    return *found;
}

ComponentSettings::ModuleSettingsList ComponentSettings::GetAllModuleSettings() const
{
    return this->moduleSettings;
}

void ComponentSettings::ReadIncludes(XmlReader& reader, XmlSerializationContext& context)
{
    context.ReadIncludesElement(reader);
}

void ComponentSettings::ReadTarget(XmlReader& reader, XmlSerializationContext&)
{
    const PlaceholderExpression placeholders;
    const auto device = reader.GetAttributeValue<String>("deviceName");
    this->deviceName = placeholders.Resolve(device);
    const auto platform = reader.GetAttributeValue<String>("platformName");
    this->platformName = placeholders.Resolve(platform);
}

void ComponentSettings::ReadModuleLibrary(XmlReader& reader, XmlSerializationContext&)
{
    const auto name = reader.GetAttributeValue<String>("name");
    const auto path = reader.GetAttributeValue<String>("path");
    this->AddModuleLibraryPath(name, path);
}

void ComponentSettings::ReadModuleSettings(XmlReader& reader, XmlSerializationContext& context)
{
    String minimalHardwareVersion;
    (void)reader.TryGetAttributeValue("minimalHardwareVersion", minimalHardwareVersion);
    const auto name = reader.GetAttributeValue<String>("name");
    ModuleSettings entry(name, minimalHardwareVersion);
    entry.ReadXml(reader, context);
    this->AddModuleSettings(entry);
}

} // namespace Kiv::Hardware::Commons::Settings
