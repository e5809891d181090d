#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

#include <map>

namespace Kiv::System::Commons::Xml
{

// The header element that documents may embed: a name, a version kept as
// text, and descriptions by language identifier (the first description of a
// language wins). Only read; writing writes nothing.
class ConfigHeader : public IXmlSerializable
{
public:
    ConfigHeader() = default;
    ~ConfigHeader() override = default;

    void ReadXml(XmlReader& reader, XmlSerializationContext& context) override;
    void WriteXml(XmlWriter& writer, XmlSerializationContext& context) override;

    const Kiv::BasicString<char>& GetName() const noexcept { return this->name; }
    const Kiv::BasicString<char>& GetVersion() const noexcept { return this->version; }
    const std::map<Kiv::BasicString<char>, Kiv::BasicString<char>>& GetDescriptions() const noexcept
    {
        return this->descriptions;
    }

private:
    Kiv::BasicString<char> name;
    Kiv::BasicString<char> version;
    std::map<Kiv::BasicString<char>, Kiv::BasicString<char>> descriptions;
};

} // namespace Kiv::System::Commons::Xml
