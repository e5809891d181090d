#include "Kiv/System/Watchdog/Internal/SystemWatchdogConfig.hpp"

#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlWriter.hpp"

namespace Kiv::System::Watchdog::Internal
{

using Commons::Diagnostics::Logging::LogFormat;
using Commons::Diagnostics::Logging::LogLevel;
using Commons::Xml::XmlReader;
using Commons::Xml::XmlSerializationContext;
using Commons::Xml::XmlWriter;

void SystemWatchdogConfig::ReadXml(XmlReader& reader, XmlSerializationContext& context)
{
    LogFormat(log, LogLevel::Trace, "{0} called ", "ReadXml");
    Kiv::BasicString<char> name;
    while (reader.TryReadStartElement(name, true))
    {
        LogFormat(log, LogLevel::Trace, "{0} reads element: {1}", "ReadXml", name);
        if (name == "SystemWatchdogConfig")
        {
            this->readSystemWatchdogConfig(reader, context);
        }
        else
        {
            LogFormat(log, LogLevel::Debug, "{0} unknown element in watchdog.settings - {1}", "ReadXml", name);
            reader.SkipElementContent();
        }
        reader.ReadEndElement();
    }
}

bool SystemWatchdogConfig::readSystemWatchdogConfig(XmlReader& reader, XmlSerializationContext&)
{
    LogFormat(log, LogLevel::Trace, "{0} called", "readSystemWatchdogConfig");
    Kiv::BasicString<char> name;
    while (reader.TryReadStartElement(name, true))
    {
        LogFormat(log, LogLevel::Trace, "{0} reads element: {1}", "readSystemWatchdogConfig", name);
        if (name == "isPlcAllowedToStartAfterHwWatchdog")
        {
            this->isPlcAllowedToStartAfterHwWatchdog = reader.GetAttributeValue<bool>("value");
        }
        else
        {
            LogFormat(log, LogLevel::Debug, "{0} unknown element in syswatchdog.settings - {1}",
                "readSystemWatchdogConfig", name);
            reader.SkipElementContent();
        }
        reader.ReadEndElement();
    }
    return true;
}

void SystemWatchdogConfig::WriteXml(XmlWriter& writer, XmlSerializationContext&)
{
    LogFormat(log, LogLevel::Trace, "{0} called", "WriteXml");
    writer.WriteStartElement("SystemWatchdogConfig");
    writer.WriteStartElement("isPlcAllowedToStartAfterHwWatchdog");
    writer.SetAttributeValue("value", this->isPlcAllowedToStartAfterHwWatchdog);
    writer.WriteEndElement();
    writer.WriteEndElement();
}

} // namespace Kiv::System::Watchdog::Internal
