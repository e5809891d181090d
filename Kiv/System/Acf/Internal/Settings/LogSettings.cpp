#include "Kiv/System/Acf/Internal/Settings/LogSettings.hpp"

#include "Kiv/Enum.hpp"
#include "Kiv/System/Acf/Internal/AcfXmlReading.hpp"
#include "Kiv/System/Commons/Configuration/PlaceholderExpression.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

namespace Kiv::System::Acf::Internal::Settings
{

using Commons::Diagnostics::Logging::LogLevel;

void LogSettings::ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context)
{
    Kiv::BasicString<char> text;
    if (reader.TryGetAttributeValue(logLevelXmlName, text))
    {
        this->logLevel = Kiv::Enum<LogLevel>::Parse(text);
    }
    if (reader.TryGetAttributeValue(logDirXmlName, text) && !text.empty())
    {
        this->logDir = context.ResolveRelativePath(text);
        this->logDirGiven = true;
    }
    if (reader.TryGetAttributeValue(configFileXmlName, text) && !text.empty())
    {
        this->configFile = context.ResolveRelativePath(text);
    }
    AcfXmlReading::ReadNoChildren(reader, context);
}

void LogSettings::WriteXml(Commons::Xml::XmlWriter&, Commons::Xml::XmlSerializationContext&)
{
    AcfXmlReading::ThrowWriteNotSupported();
}

void LogSettings::ResolvePaths()
{
    const Commons::Configuration::PlaceholderExpression placeholders;
    this->logDir = placeholders.Resolve(this->logDir);
    this->configFile = placeholders.Resolve(this->configFile);
}

} // namespace Kiv::System::Acf::Internal::Settings
