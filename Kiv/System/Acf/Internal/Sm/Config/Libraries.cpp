#include "Kiv/System/Acf/Internal/Sm/Config/Libraries.hpp"

#include "Kiv/System/Acf/Internal/AcfXmlReading.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

namespace Kiv::System::Acf::Internal::Sm::Config
{

void Libraries::ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context)
{
    AcfXmlReading::ReadEntries<Library>(reader, context, Library::elementXmlName,
        [this](const Commons::Xml::XmlReader& at, Library&& entry) {
            if (this->items.count(entry.GetName()) != 0)
            {
                AcfXmlReading::ThrowAtReader(at, Kiv::BasicString<char>::Format("Library '{0}' is already declared!", entry.GetName()));
            }
            const Kiv::BasicString<char> name = entry.GetName();
            this->items.emplace(name, std::move(entry));
        });
}

void Libraries::WriteXml(Commons::Xml::XmlWriter&, Commons::Xml::XmlSerializationContext&)
{
    AcfXmlReading::ThrowWriteNotSupported();
}

bool Libraries::Equals(const Libraries& other) const
{
    return AcfXmlReading::MapsEqual(this->items, other.items);
}

bool Libraries::AddItem(const Library& library)
{
    return this->items.emplace(library.GetName(), library).second;
}

} // namespace Kiv::System::Acf::Internal::Sm::Config
