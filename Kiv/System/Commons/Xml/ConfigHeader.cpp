#include "Kiv/System/Commons/Xml/ConfigHeader.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"

namespace Kiv::System::Commons::Xml
{

namespace
{

using String = Kiv::BasicString<char>;

} // namespace

void ConfigHeader::ReadXml(XmlReader& reader, XmlSerializationContext&)
{
    this->name = reader.GetAttributeValue<String>("name");
    this->version = reader.GetAttributeValue<String>("version");
    if (reader.IsEmptyElement() || !reader.TryReadStartElement("Descriptions"))
    {
        return;
    }
    if (!reader.IsEmptyElement())
    {
        while (reader.TryReadStartElement("Description"))
        {
            const String languageId = reader.GetAttributeValue<String>("languageID");
            const String text = reader.GetAttributeValue<String>("text");
            this->descriptions.emplace(languageId, text);
            // The class logger is bound on first use, and only where the
            // process has a log manager to bind it to.
            if (Diagnostics::Logging::LogManager::IsCreated())
            {
                Diagnostics::Logging::LogFormat(Diagnostics::Logging::Loggable<ConfigHeader>::GetLog(),
                    Diagnostics::Logging::LogLevel::Debug, "Reading Header Description {0}, {1}", languageId, text);
            }
            reader.ReadEndElement();
        }
    }
    reader.ReadEndElement();
}

void ConfigHeader::WriteXml(XmlWriter&, XmlSerializationContext&)
{
}

} // namespace Kiv::System::Commons::Xml
