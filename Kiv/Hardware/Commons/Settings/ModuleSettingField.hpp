#pragma once

#include "Kiv/Hardware/Commons/Settings/SettingField.hpp"
#include "Kiv/System/Commons/Configuration/ConfigReader.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

#include <cstdint>

namespace Kiv::Hardware::Commons::Settings
{

// Reads the "Line" elements of one "ModuleSettingField" into a SettingField:
// each line needs the attributes "value1" up to "value<lineLen>".
class ModuleSettingField : public System::Commons::Xml::IXmlSerializable,
                           public System::Commons::Configuration::ConfigReader<ModuleSettingField>
{
public:
    // The line length is checked by the SettingField (0 fails).
    explicit ModuleSettingField(std::uint32_t lineLen);

    // At least one "Line"; XmlException "Missing XML element 'Line'" otherwise.
    void ReadXml(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context) override;
    // Writes nothing.
    void WriteXml(System::Commons::Xml::XmlWriter& writer, System::Commons::Xml::XmlSerializationContext& context) override;
    void ReadLine(System::Commons::Xml::XmlReader& reader, System::Commons::Xml::XmlSerializationContext& context);

    const SettingField& GetSettingField() const noexcept
    {
        return this->settingField;
    }

private:
    std::uint32_t lineLen;
    SettingField settingField;
};

} // namespace Kiv::Hardware::Commons::Settings
