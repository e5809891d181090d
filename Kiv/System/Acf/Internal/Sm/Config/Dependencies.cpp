#include "Kiv/System/Acf/Internal/Sm/Config/Dependencies.hpp"

#include "Kiv/System/Acf/Internal/AcfXmlReading.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

#include <algorithm>

namespace Kiv::System::Acf::Internal::Sm::Config
{

void Dependencies::ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context)
{
    Kiv::BasicString<char> name;
    while (reader.TryReadStartElement(name, true))
    {
        if (name == Dependency::elementXmlName)
        {
            Dependency item;
            item.ReadXml(reader, context);
            if (!this->AddItem(item))
            {
                AcfXmlReading::ThrowAtReader(reader, Kiv::BasicString<char>::Format(
                                                         "Dependency '{0}' is already declared!", item.GetBinaryPath()));
            }
        }
        else
        {
            AcfXmlReading::SkipUnknownChild(reader, context, name);
        }
        reader.ReadEndElement();
    }
}

void Dependencies::WriteXml(Commons::Xml::XmlWriter&, Commons::Xml::XmlSerializationContext&)
{
    AcfXmlReading::ThrowWriteNotSupported();
}

bool Dependencies::Equals(const Dependencies& other) const
{
    return std::equal(this->items.begin(), this->items.end(), other.items.begin(), other.items.end(),
        [](const Dependency& a, const Dependency& b) { return a.Equals(b); });
}

bool Dependencies::AddItem(const Dependency& item)
{
    const bool present = std::any_of(this->items.begin(), this->items.end(),
        [&item](const Dependency& existing) { return existing.GetBinaryPath() == item.GetBinaryPath(); });
    if (present)
    {
        return false;
    }
    this->items.push_back(item);
    return true;
}

std::vector<Kiv::BasicString<char>> Dependencies::GetBinaryPaths() const
{
    std::vector<Kiv::BasicString<char>> paths;
    paths.reserve(this->items.size());
    for (const Dependency& item : this->items)
    {
        paths.push_back(item.GetBinaryPath());
    }
    return paths;
}

} // namespace Kiv::System::Acf::Internal::Sm::Config
