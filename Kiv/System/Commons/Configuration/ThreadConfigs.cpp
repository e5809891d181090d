#include "Kiv/System/Commons/Configuration/ThreadConfigs.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidConfigException.hpp"
#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

namespace Kiv::System::Commons::Configuration
{

void ThreadConfigs::ReadXml(Xml::XmlReader& reader, Xml::XmlSerializationContext& context)
{
    String elementName;
    while (reader.TryReadStartElement(elementName, true))
    {
        if (elementName != XmlElementName)
        {
            context.InvalidXmlElementOccurs(reader, elementName.CStr());
            reader.SkipElementContent();
        }
        else
        {
            ThreadConfig config;
            config.ReadXml(reader, context);
            const ThreadConfig* existing = nullptr;
            if (this->TryGetThreadConfig(config.GetName(), existing))
            {
                throw InvalidConfigException("Thread '{0}' is already defined in an other thread config.",
                    config.GetName());
            }
            this->configs.push_back(config);
        }
        reader.ReadEndElement();
    }
}

void ThreadConfigs::WriteXml(Xml::XmlWriter&, Xml::XmlSerializationContext&)
{
}

bool ThreadConfigs::TryGetThreadConfig(const String& name, const ThreadConfig*& config) const
{
    for (const ThreadConfig& entry : this->configs)
    {
        if (entry.GetName() == name)
        {
            config = &entry;
            return true;
        }
    }
    return false;
}

const ThreadConfig& ThreadConfigs::GetThreadConfig(const String& name) const
{
    const ThreadConfig* config = nullptr;
    if (!this->TryGetThreadConfig(name, config))
    {
        throw ArgumentException("Could not find thread config for thread with name '{}'.", name);
    }
    return *config;
}

} // namespace Kiv::System::Commons::Configuration
