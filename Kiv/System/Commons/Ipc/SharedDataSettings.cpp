#include "Kiv/System/Commons/Ipc/SharedDataSettings.hpp"

#include "Kiv/System/Commons/Xml/XmlReader.hpp"
#include "Kiv/System/Commons/XmlException.hpp"

namespace Kiv::System::Commons::Ipc
{

void SharedDataSettings::ReadXml(Xml::XmlReader& reader, Xml::XmlSerializationContext&)
{
    std::uint32_t value = 0;
    if (!reader.TryGetAttributeValue<std::uint32_t>("size", value))
    {
        throw XmlException("GetAttributeValue failed for mandatory attribute: {0} elementName: {1}", "size",
            reader.GetElementLocalName());
    }
    this->size = value;
}

void SharedDataSettings::WriteXml(Xml::XmlWriter&, Xml::XmlSerializationContext&)
{
}

} // namespace Kiv::System::Commons::Ipc
