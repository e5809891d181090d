#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Configuration/ConfigSettings.hpp"

#include <list>

namespace Kiv::System::Commons::Configuration
{

// The files a component merges into one configuration: an optional "path"
// and one "Include" child per further path (wildcards allowed in the last
// element), all resolved when read. MultiXmlConfigDocument loads them. Only
// read; writing raises NotImplementedException.
class ConfigurationSettings : public ConfigSettings
{
public:
    ConfigurationSettings() = default;
    ~ConfigurationSettings() override = default;

    void ReadXml(Xml::XmlReader& reader, Xml::XmlSerializationContext& context) override;
    void WriteXml(Xml::XmlWriter& writer, Xml::XmlSerializationContext& context) override;

    // In document order.
    const std::list<Kiv::BasicString<char>>& GetIncludes() const noexcept { return this->includes; }

private:
    std::list<Kiv::BasicString<char>> includes;
};

} // namespace Kiv::System::Commons::Configuration
