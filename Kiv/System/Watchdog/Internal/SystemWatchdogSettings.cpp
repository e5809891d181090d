#include "Kiv/System/Watchdog/Internal/SystemWatchdogSettings.hpp"

#include "Kiv/System/Commons/Chrono/Duration.hpp"
#include "Kiv/System/Commons/Io/Directory.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"
#include "Kiv/System/Commons/XmlException.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

#include <chrono>
#include <filesystem>

namespace Kiv::System::Watchdog::Internal
{

using Commons::XmlException;
using Commons::Diagnostics::Logging::LogFormat;
using Commons::Diagnostics::Logging::LogLevel;
using String = Kiv::BasicString<char>;

namespace
{

String ReadMandatory(Commons::Xml::XmlReader& reader, const char* name)
{
    return reader.GetAttributeValue<String>(name);
}

} // namespace

void SystemWatchdogSettings::skipUnknown(
    Reader& reader, const char* message, const char* operation, const String& name)
{
    LogFormat(log, LogLevel::Debug, message, operation, name);
    reader.SkipElementContent();
}

template <class Handler>
void SystemWatchdogSettings::readChildren(Reader& reader, const char* operation, const char* unknownMessage,
    const Handler& handle)
{
    String name;
    while (reader.TryReadStartElement(name, true))
    {
        LogFormat(log, LogLevel::Trace, "{0} reads element: {1}", operation, name);
        if (!handle(name))
        {
            this->skipUnknown(reader, unknownMessage, operation, name);
        }
        reader.ReadEndElement();
    }
}

void SystemWatchdogSettings::ReadXml(Reader& reader, Context& context)
{
    LogFormat(log, LogLevel::Trace, "{0} called - this->fullComponentName:{1}", "ReadXml", this->fullComponentName);
    this->readChildren(reader, "ReadXml", "{0} unknown element in watchdog.settings - {1}", [&](const String& name) {
        if (name == "SystemWatchdogSettings")
        {
            this->readSystemWatchdogSettings(reader, context);
            return true;
        }
        return false;
    });
}

void SystemWatchdogSettings::WriteXml(Commons::Xml::XmlWriter&, Context&)
{
    LogFormat(log, LogLevel::Trace, "{0} called", "WriteXml");
}

void SystemWatchdogSettings::readInstanceElement(Reader& reader, Context& context)
{
    this->role = ReadMandatory(reader, "role");
    if (this->role == "primary")
    {
        this->readPrimarySettings(reader, context);
    }
    else if (this->role == "secondary")
    {
        this->readSecondarySettings(reader, context);
    }
}

bool SystemWatchdogSettings::readSystemWatchdogSettings(Reader& reader, Context& context)
{
    LogFormat(log, LogLevel::Trace, "{0} called", "readSystemWatchdogSettings");
    const String expected = this->fullComponentName + ".Settings";
    String name;
    while (reader.TryReadStartElement(name, true))
    {
        LogFormat(log, LogLevel::Trace, "{0} reads element: {1} for component: {2}", "readSystemWatchdogSettings", name,
            this->fullComponentName);
        if (name == expected)
        {
            this->readInstanceElement(reader, context);
        }
        else
        {
            this->skipUnknown(
                reader, "{0} unknown element in Watchdog.settings - {1}", "readSystemWatchdogSettings", name);
        }
        reader.ReadEndElement();
    }
    return true;
}

bool SystemWatchdogSettings::readSecondarySettings(Reader& reader, Context& context)
{
    LogFormat(log, LogLevel::Trace, "{0} called", "readSecondarySettings");
    const String expected = this->fullComponentName + ".Settings";
    this->readChildren(reader, "readSecondarySettings", "{0} unknown element in syswatchdog.settings - {1}",
        [&](const String& name) {
        if (name == expected)
        {
            this->readInstanceElement(reader, context);
            return true;
        }
        return false;
    });
    return true;
}

bool SystemWatchdogSettings::readPrimarySettings(Reader& reader, Context& context)
{
    LogFormat(log, LogLevel::Trace, "{0} called", "readPrimarySettings");
    this->readChildren(reader, "readPrimarySettings", "{0} unknown element in syswatchdog.settings - {1}",
        [&](const String& name) {
        if (name == "SystemWatchdogSettingsPrimary")
        {
            this->readSystemWatchdogSettingsPrimary(reader, context);
            return true;
        }
        return false;
    });
    return true;
}

bool SystemWatchdogSettings::readSystemWatchdogSettingsPrimary(Reader& reader, Context& context)
{
    LogFormat(log, LogLevel::Trace, "{0} called", "readSystemWatchdogSettingsPrimary");
    this->primarySettings.configFile = context.ResolvePath(ReadMandatory(reader, "configFile").CStr());
    LogFormat(log, LogLevel::Trace, "watchdogSettings: read configFile, resolved: {0}", this->primarySettings.configFile);
    this->readChildren(reader, "readSystemWatchdogSettingsPrimary", "{0} unknown element in syswatchdog.settings - {1}",
        [&](const String& name) {
        if (name == "WatchdogDaemonSettings")
        {
            this->readWatchdogDaemonSettings(reader, context);
            return true;
        }
        if (name == "ImplizitWatchdogThreadsSettings")
        {
            this->readImplizitWatchdogThreadsSettings(reader, context);
            return true;
        }
        if (name == "RebootCounterSettings")
        {
            this->readRebootCounterSettings(reader, context);
            return true;
        }
        if (name == "WatchdogDeviceSettings")
        {
            this->readWatchdogDeviceSettings(reader, context);
            return true;
        }
        return false;
    });
    return true;
}

bool SystemWatchdogSettings::readWatchdogDeviceSettings(Reader& reader, Context&)
{
    this->primarySettings.deviceSettings.deviceName = ReadMandatory(reader, "deviceName");
    return true;
}

bool SystemWatchdogSettings::readWatchdogDaemonSettings(Reader& reader, Context& context)
{
    LogFormat(log, LogLevel::Trace, "{0} called", "readWatchdogDaemonSettings");
    DaemonSettings& daemon = this->primarySettings.daemonSettings;
    daemon.daemonConfigFile = context.ResolvePath(ReadMandatory(reader, "daemonConfigFile").CStr());
    NormalizePathAndCreateDirectorys(daemon.daemonConfigFile);
    daemon.daemonPath = ReadMandatory(reader, "daemonPath");
    daemon.daemonStartArgs = ReadMandatory(reader, "daemonStartArgs");
    daemon.pidFileDir = context.ResolvePath(ReadMandatory(reader, "pidFileDir").CStr());
    NormalizePathAndCreateDirectorys(daemon.pidFileDir);
    this->readChildren(reader, "readWatchdogDaemonSettings", "{0} unknown element in syswatchdog.settings - {1}",
        [&](const String& name) {
        if (name == "WatchdogDaemonConfigParameters")
        {
            this->readWatchdogDaemonConfigParameters(reader, context);
            return true;
        }
        return false;
    });
    return true;
}

bool SystemWatchdogSettings::readWatchdogDaemonConfigParameters(Reader& reader, Context& context)
{
    LogFormat(log, LogLevel::Trace, "{0} called", "readWatchdogDaemonConfigParameters");
    this->readChildren(reader, "readWatchdogDaemonConfigParameters", "{0} unknown element in syswatchdog.settings - {1}",
        [&](const String& name) {
        if (name == "WatchdogDaemonConfigParameter")
        {
            DaemonConfigParameter parameter;
            parameter.name = ReadMandatory(reader, "name");
            parameter.value = ReadMandatory(reader, "value");
            // The daemon needs a value on every line.
            if (parameter.value.empty())
            {
                throw XmlException("Empty attribute {0} in element {1}: the daemon parameter '{2}' needs a value",
                    "value", reader.GetElementLocalName(), parameter.name);
            }
            if (parameter.value.GetStdString()[0] == '$')
            {
                parameter.value = context.ResolvePath(parameter.value.CStr());
                NormalizePath(parameter.value);
            }
            LogFormat(log, LogLevel::Debug, "{0} add Deammon-ConfigParam: name:{1} value={2}",
                "readWatchdogDaemonConfigParameters", parameter.name, parameter.value);
            this->primarySettings.daemonSettings.configParameters.push_back(parameter);
            return true;
        }
        return false;
    });
    return true;
}

bool SystemWatchdogSettings::readImplizitWatchdogThreadsSettings(Reader& reader, Context& context)
{
    this->primarySettings.implizitWatchdogThreadsEnabled = reader.GetAttributeValue<bool>("enabled");
    LogFormat(log, LogLevel::Trace, "{0} called", "readImplizitWatchdogThreadsSettings");
    this->readChildren(reader, "readImplizitWatchdogThreadsSettings", "{0} unknown element in syswatchdog.settings - {1}",
        [&](const String& name) {
        if (name == "ImplizitWatchdogThreads")
        {
            this->readImplizitWatchdogThreads(reader, context);
            return true;
        }
        return false;
    });
    return true;
}

bool SystemWatchdogSettings::readImplizitWatchdogThreads(Reader& reader, Context&)
{
    LogFormat(log, LogLevel::Trace, "{0} called", "readImplizitWatchdogThreads");
    this->readChildren(reader, "readImplizitWatchdogThreads", "{0} unknown element in syswatchdog.settings - {1}",
        [&](const String& name) {
        if (name == "ImplizitWatchdogThread")
        {
            ImplizitWatchdogThread thread;
            thread.name = ReadMandatory(reader, "name");
            thread.priority = reader.GetAttributeValue<std::uint8_t>("priority");
            String cycleText;
            if (!reader.TryGetAttributeValue("cycle", cycleText))
            {
                throw XmlException("GetAttributeValueDuration failed for mandatory attribute: {0} elementName: {1}",
                    "cycle", reader.GetElementLocalName());
            }
            Commons::Chrono::Duration cycle;
            if (!Commons::Chrono::Duration::TryParse(cycleText.CStr(), cycle))
            {
                throw XmlException("TryGetAttributeValueDuration failed for attribute '{0}' in element '{1}': invalid "
                                   "duration format in value '{2}'",
                    "cycle", reader.GetElementLocalName(), cycleText);
            }
            std::chrono::milliseconds milliseconds;
            cycle.GetDuration(milliseconds);
            thread.cycle = milliseconds.count();
            this->primarySettings.implizitWatchdogThreads.push_back(thread);
            return true;
        }
        return false;
    });
    return true;
}

bool SystemWatchdogSettings::readRebootCounterSettings(Reader& reader, Context& context)
{
    RebootCounterSettings& counter = this->primarySettings.rebootCounterSettings;
    this->readChildren(reader, "readRebootCounterSettings", "{0} unknown element {1}", [&](const String& name) {
        if (name == "RebootCounterFileName")
        {
            counter.fileName = context.ResolvePath(ReadMandatory(reader, "value").CStr());
            NormalizePathAndCreateDirectorys(counter.fileName);
            return true;
        }
        if (name == "RebootCounterResetTimeMinutes")
        {
            // A leading "-" is refused by the reader rather than wrapped.
            const auto minutes = reader.GetAttributeValue<std::uint32_t>("value");
            if (minutes > maxResetTimeMinutes)
            {
                // 60000 x minutes must fit the 32-bit millisecond count.
                throw XmlException("RebootCounterResetTimeMinutes value {0} exceeds the maximum of {1} minutes",
                    minutes, maxResetTimeMinutes);
            }
            counter.resetTimeMinutes = minutes;
            return true;
        }
        if (name == "RebootCounterLevelReady")
        {
            counter.levelReady = reader.GetAttributeValue<std::uint8_t>("value");
            return true;
        }
        if (name == "RebootCounterLevelSafe")
        {
            counter.levelSafe = reader.GetAttributeValue<std::uint8_t>("value");
            return true;
        }
        return false;
    });
    return true;
}

void SystemWatchdogSettings::NormalizePath(String& path)
{
    if (Commons::Io::Path::IsRelative(path))
    {
        const std::filesystem::path joined =
            std::filesystem::path(Commons::Io::Directory::GetCurrent().GetStdString()) / path.GetStdString();
        path = String(joined.lexically_normal().string());
        LogFormat(GetLog(), LogLevel::Debug, "{0}: perform relative resolution for path: {1}", "NormalizePath", path);
    }
}

void SystemWatchdogSettings::NormalizePathAndCreateDirectorys(String& path)
{
    NormalizePath(path);
    const std::string& text = path.GetStdString();
    const std::size_t position = text.rfind('/');
    const String directory(position == std::string::npos ? text : text.substr(0, position));
    LogFormat(GetLog(), LogLevel::Debug, "watchdog: path: {0} offset:{1}", directory,
        position == std::string::npos ? std::int64_t{-1} : static_cast<std::int64_t>(position));
    Commons::Io::Directory::Create(directory);
}

} // namespace Kiv::System::Watchdog::Internal
