#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

namespace Kiv::System::Acf::Internal::Settings
{

// The "LogSettings" element of the acf settings. What the element leaves out
// stays as it was: level None (the document gave none), no log directory, no
// logging configuration file.
class LogSettings : public Commons::Xml::IXmlSerializable
{
public:
    static constexpr const char* elementXmlName = "LogSettings";
    static constexpr const char* logLevelXmlName = "logLevel";
    static constexpr const char* logDirXmlName = "logDir";
    static constexpr const char* configFileXmlName = "configFile";

    LogSettings() = default;
    LogSettings(const LogSettings&) = default;
    LogSettings& operator=(const LogSettings&) = default;
    ~LogSettings() override = default;

    // "logLevel" by name (Kiv::Exception "Invalid string for Enum ..."
    // otherwise); "logDir" and "configFile", when not empty, relative to the
    // file that holds the element.
    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    // NotImplementedException.
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    // Replaces the placeholders of the log directory, then of the
    // configuration file.
    void ResolvePaths();

    Commons::Diagnostics::Logging::LogLevel GetLogLevel() const noexcept { return this->logLevel; }
    const Kiv::BasicString<char>& GetLogDir() const noexcept { return this->logDir; }
    const Kiv::BasicString<char>& GetConfigFile() const noexcept { return this->configFile; }
    // A non-empty "logDir" was read.
    bool HasLogDir() const noexcept { return this->logDirGiven; }

private:
    Commons::Diagnostics::Logging::LogLevel logLevel = Commons::Diagnostics::Logging::LogLevel::None;
    Kiv::BasicString<char> logDir;
    Kiv::BasicString<char> configFile;
    bool logDirGiven = false;
};

} // namespace Kiv::System::Acf::Internal::Settings
