#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

namespace Kiv::System::Commons::Configuration
{

// A settings element that names one file by its mandatory "path", resolved
// when read (placeholders, relative to the document). Only read.
class ConfigSettings : public Xml::IXmlSerializable
{
public:
    static constexpr const char* XmlElementName = "ConfigSettings";

    ConfigSettings() = default;
    ~ConfigSettings() override = default;

    void ReadXml(Xml::XmlReader& reader, Xml::XmlSerializationContext& context) override;
    void WriteXml(Xml::XmlWriter& writer, Xml::XmlSerializationContext& context) override;

    const Kiv::BasicString<char>& GetPath() const noexcept { return this->path; }

protected:
    Kiv::BasicString<char> path;
};

} // namespace Kiv::System::Commons::Configuration
