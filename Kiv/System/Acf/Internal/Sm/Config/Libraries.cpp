#include "Kiv/System/Acf/Internal/Sm/Config/Libraries.hpp"

#include "Kiv/System/Acf/Internal/AcfXmlReading.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

#include <algorithm>

namespace Kiv::System::Acf::Internal::Sm::Config
{

void Libraries::ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context)
{
    Kiv::BasicString<char> name;
    while (reader.TryReadStartElement(name, true))
    {
        if (name == Library::elementXmlName)
        {
            Library library;
            library.ReadXml(reader, context);
            if (this->items.count(library.GetName()) != 0)
            {
                AcfXmlReading::ThrowAtReader(reader,
                    Kiv::BasicString<char>::Format("Library '{0}' is already declared!", library.GetName()));
            }
            this->items.emplace(library.GetName(), std::move(library));
        }
        else
        {
            AcfXmlReading::SkipUnknownChild(reader, context, name);
        }
        reader.ReadEndElement();
    }
}

void Libraries::WriteXml(Commons::Xml::XmlWriter&, Commons::Xml::XmlSerializationContext&)
{
    AcfXmlReading::ThrowWriteNotSupported();
}

bool Libraries::Equals(const Libraries& other) const
{
    return std::equal(this->items.begin(), this->items.end(), other.items.begin(), other.items.end(),
        [](const Map::value_type& a, const Map::value_type& b) { return a.first == b.first && a.second.Equals(b.second); });
}

bool Libraries::AddItem(const Library& library)
{
    return this->items.emplace(library.GetName(), library).second;
}

} // namespace Kiv::System::Acf::Internal::Sm::Config
