#include "Kiv/System/Acf/Internal/Sm/Config/Component.hpp"

#include "Kiv/System/Acf/Internal/AcfXmlReading.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

namespace Kiv::System::Acf::Internal::Sm::Config
{

Component::Component(const Kiv::BasicString<char>& name, const Kiv::BasicString<char>& type,
    const Kiv::BasicString<char>& library, const Settings& settings)
    : name(name), type(type), library(library), settings(settings)
{
}

void Component::ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context)
{
    AcfXmlReading::ReadMandatory(reader, nameXmlName, this->name);
    AcfXmlReading::ReadMandatory(reader, typeXmlName, this->type);
    AcfXmlReading::ReadMandatory(reader, libraryXmlName, this->library);
    reader.TryGetAttributeValue(processXmlName, this->process);
    reader.TryGetAttributeValue(isRequiredXmlName, this->isRequired);
    reader.TryGetAttributeValue(isEnabledXmlName, this->isEnabled);
    reader.TryGetAttributeValue(finalXmlName, this->final);
    // The reader refuses a leading "-" for unsigned types, so "-1" is an error
    // rather than the largest start order.
    if (reader.TryGetAttributeValue(startOrderXmlName, this->startOrder))
    {
        this->hasStartOrder = true;
    }

    Kiv::BasicString<char> child;
    while (reader.TryReadStartElement(child, true))
    {
        if (child == Settings::elementXmlName)
        {
            Settings read;
            read.ReadXml(reader, context);
            this->settings = read;
        }
        else
        {
            AcfXmlReading::SkipUnknownChild(reader, context, child);
        }
        reader.ReadEndElement();
    }
}

void Component::WriteXml(Commons::Xml::XmlWriter&, Commons::Xml::XmlSerializationContext&)
{
    AcfXmlReading::ThrowWriteNotSupported();
}

bool Component::Equals(const Component& other) const
{
    return this->name == other.name && this->type == other.type && this->library == other.library
           && this->process == other.process && this->isRequired == other.isRequired
           && this->isEnabled == other.isEnabled && this->final == other.final
           && this->startOrder == other.startOrder && this->hasStartOrder == other.hasStartOrder
           && this->settings.Equals(other.settings);
}

void Component::Overwrite(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext&,
    const Component& other)
{
    using String = Kiv::BasicString<char>;
    if (this->final)
    {
        AcfXmlReading::ThrowAtReader(reader,
            String::Format("Component '{0}' can not overwritten, because the flag '{1}' is set!", this->name, finalXmlName));
    }
    if (this->name != other.name)
    {
        AcfXmlReading::ThrowAtReader(
            reader, String::Format("Component '{0}' can not overwritten, because the names are diffrent!", this->name));
    }
    if (this->type != other.type)
    {
        AcfXmlReading::ThrowAtReader(
            reader, String::Format("Component '{0}' can not overwritten, because the types are diffrent!", this->name));
    }
    this->library = other.library;
    this->process = other.process;
    this->isRequired = other.isRequired;
    this->isEnabled = other.isEnabled;
    this->final = other.final;
}

} // namespace Kiv::System::Acf::Internal::Sm::Config
