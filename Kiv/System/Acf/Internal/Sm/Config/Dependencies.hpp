#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Acf/Internal/Sm/Config/Dependency.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

#include <vector>

namespace Kiv::System::Acf::Internal::Sm::Config
{

// The "Dependencies" of a library in document order; no binary path twice.
class Dependencies : public Commons::Xml::IXmlSerializable
{
public:
    static constexpr const char* elementXmlName = "Dependencies";

    Dependencies() = default;
    Dependencies(const Dependencies&) = default;
    Dependencies& operator=(const Dependencies&) = default;
    ~Dependencies() override = default;

    // "Dependency" children; a binary path met twice raises "Dependency '{0}'
    // is already declared!" at the reader's position.
    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    // NotImplementedException.
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    // Order matters: the paths are handed on in this order.
    bool Equals(const Dependencies& other) const;

    // False, adding nothing, when an entry has that binary path already.
    bool AddItem(const Dependency& item);
    const std::vector<Dependency>& GetItems() const noexcept { return this->items; }
    std::vector<Kiv::BasicString<char>> GetBinaryPaths() const;

private:
    std::vector<Dependency> items;
};

} // namespace Kiv::System::Acf::Internal::Sm::Config
