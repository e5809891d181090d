#include "Kiv/System/Acf/Internal/Sm/Config/Dependencies.hpp"

#include "Kiv/System/Acf/Internal/AcfXmlReading.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

#include <algorithm>

namespace Kiv::System::Acf::Internal::Sm::Config
{

void Dependencies::ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context)
{
    AcfXmlReading::ReadEntries<Dependency>(reader, context, Dependency::elementXmlName,
        [this](const Commons::Xml::XmlReader& at, Dependency&& item) {
            if (!this->AddItem(item))
            {
                AcfXmlReading::ThrowAtReader(
                    at, Kiv::BasicString<char>::Format("Dependency '{0}' is already declared!", item.GetBinaryPath()));
            }
        });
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
