#include "Kiv/Hardware/Modules/IdentificationData.Linux/SettingsDataModule.hpp"

#include "Kiv/Hardware/Commons/Settings/ModuleSettings.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/Configuration/PlaceholderExpression.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Io/File.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"

namespace Kiv::Hardware::Modules::IdentificationData::Linux
{

using Commons::Modules::AccessErrorCode;
using System::Commons::ArgumentException;
using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;
using System::Commons::Xml::XmlConfigDocument;

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

void SettingsDataModule::SetupSettings(
    const Commons::Settings::ModuleSettings& settings, const Commons::Modules::HardwareModuleProvider&)
{
    const String& setting = settings.GetSetting("ConfigFilePath");
    if (setting.empty())
    {
        throw ArgumentException("Input is empty.");
    }
    const std::string resolved = System::Commons::Configuration::PlaceholderExpression().Resolve(setting).GetStdString();
    // The first word is the path; anything after it is ignored.
    std::size_t begin = 0;
    while (begin < resolved.size() && IsBlank(resolved[begin]))
    {
        ++begin;
    }
    std::size_t end = begin;
    while (end < resolved.size() && !IsBlank(resolved[end]))
    {
        ++end;
    }
    if (begin == end)
    {
        throw ArgumentException("Input is not of required type.");
    }
    const std::lock_guard<std::mutex> lock(this->mutex);
    this->configFilePath = String(resolved.substr(begin, end - begin));
    this->LoadConfig();
}

void SettingsDataModule::LoadConfig()
{
    this->fileUnreadable = false;
    if (!System::Commons::Io::File::Exists(this->configFilePath))
    {
        LogFormat(GetLog(), LogLevel::Debug, "Error load DiUserConfigurationDocument: {0}", this->configFilePath);
        return;
    }
    XmlConfigDocument document(UserConfigurationDocumentName, this->userConfig);
    if (!document.TryLoad(this->configFilePath))
    {
        // Saving would replace the operator's file with what little we hold.
        this->fileUnreadable = true;
        LogFormat(GetLog(), LogLevel::Error,
            "Could not read DiUserConfigurationDocument '{0}': location and function cannot be changed until it is readable",
            this->configFilePath);
    }
}

void SettingsDataModule::SaveConfig()
{
    XmlConfigDocument document(UserConfigurationDocumentName, this->userConfig);
    document.Save(this->configFilePath);
}

AccessErrorCode SettingsDataModule::CheckForWrite(const String& text)
{
    if (text.size() > maxTextLength)
    {
        return AccessErrorCode::OutOfRange;
    }
    for (const char c : text.GetStdString())
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte > 126)
        {
            return AccessErrorCode::InvalidFormat;
        }
    }
    return AccessErrorCode::None;
}

AccessErrorCode SettingsDataModule::Change(const String& text, Getter getter, Setter setter)
{
    const AccessErrorCode result = CheckForWrite(text);
    if (result != AccessErrorCode::None)
    {
        return result;
    }
    const std::lock_guard<std::mutex> lock(this->mutex);
    if (this->fileUnreadable)
    {
        return AccessErrorCode::UnknownError;
    }
    const String previous = (this->userConfig.*getter)();
    (this->userConfig.*setter)(text);
    try
    {
        this->SaveConfig();
    }
    catch (...)
    {
        // Memory keeps what the file keeps.
        (this->userConfig.*setter)(previous);
        throw;
    }
    return AccessErrorCode::None;
}

AccessErrorCode SettingsDataModule::SetLocation(const String& location)
{
    return this->Change(location, &UserConfig::GetLocation, &UserConfig::SetLocation);
}

String SettingsDataModule::GetLocaton() const
{
    const std::lock_guard<std::mutex> lock(this->mutex);
    return this->userConfig.GetLocation();
}

AccessErrorCode SettingsDataModule::SetFunction(const String& function)
{
    return this->Change(function, &UserConfig::GetFunction, &UserConfig::SetFunction);
}

String SettingsDataModule::GetFunction() const
{
    const std::lock_guard<std::mutex> lock(this->mutex);
    return this->userConfig.GetFunction();
}

} // namespace Kiv::Hardware::Modules::IdentificationData::Linux
