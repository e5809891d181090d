#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Acf/Internal/Sm/Config/Library.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

#include <map>

namespace Kiv::System::Acf::Internal::Sm::Config
{

// The component libraries of the acf configuration by name.
class Libraries : public Commons::Xml::IXmlSerializable
{
public:
    using Map = std::map<Kiv::BasicString<char>, Library>;

    static constexpr const char* elementXmlName = "Libraries";

    Libraries() = default;
    Libraries(const Libraries&) = default;
    Libraries& operator=(const Libraries&) = default;
    ~Libraries() override = default;

    // "Library" children; a name read before (in this or an earlier file)
    // raises "Library '{0}' is already declared!" at the reader's position.
    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    // NotImplementedException.
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    bool Equals(const Libraries& other) const;

    // For entries made by code: false, keeping the present entry, when the
    // name is taken.
    bool AddItem(const Library& library);

    const Map& GetItems() const noexcept { return this->items; }

private:
    Map items;
};

} // namespace Kiv::System::Acf::Internal::Sm::Config
