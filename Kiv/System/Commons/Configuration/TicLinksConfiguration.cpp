#include "Kiv/System/Commons/Configuration/TicLinksConfiguration.hpp"

#include "Kiv/System/Commons/Configuration/TicReader.hpp"
#include "Kiv/System/Commons/Configuration/TicSerializationContext.hpp"
#include "Kiv/System/Commons/XmlException.hpp"

namespace Kiv::System::Commons::Configuration
{

namespace
{

String ReadMandatory(TicReader& reader, const char* attribute)
{
    String value;
    if (!reader.TryGetAttributeValue(attribute, value))
    {
        throw XmlException("GetAttributeValue failed for mandatory attribute: {0} elementName: {1}", attribute,
            reader.GetElementLocalName());
    }
    return value;
}

} // namespace

void TicLinksConfiguration::ReadTic(TicReader& reader, TicSerializationContext& context)
{
    String name;
    while (reader.TryReadStartElement(name, true))
    {
        if (name != TicReader::GetNodeName(TicNodeType::Arc))
        {
            context.InvalidXmlElementOccurs(name.CStr());
        }
        String from = ReadMandatory(reader, "from");
        String to = ReadMandatory(reader, "to");
        this->links.insert(std::move(from));
        this->links.insert(std::move(to));
        reader.ReadEndElement();
    }
}

} // namespace Kiv::System::Commons::Configuration
