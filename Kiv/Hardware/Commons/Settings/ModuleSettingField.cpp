#include "Kiv/Hardware/Commons/Settings/ModuleSettingField.hpp"

#include "Kiv/System/Commons/Xml/XmlReader.hpp"

namespace Kiv::Hardware::Commons::Settings
{

using System::Commons::Xml::XmlReader;
using System::Commons::Xml::XmlSerializationContext;
using System::Commons::Xml::XmlWriter;

ModuleSettingField::ModuleSettingField(std::uint32_t lineLen) : lineLen(lineLen), settingField(lineLen)
{
}

void ModuleSettingField::ReadXml(XmlReader& reader, XmlSerializationContext& context)
{
    ReadMaxElements(*this, {{"Line", 1, &ModuleSettingField::ReadLine}}, MaxElements, reader, context);
}

void ModuleSettingField::WriteXml(XmlWriter&, XmlSerializationContext&)
{
}

void ModuleSettingField::ReadLine(XmlReader& reader, XmlSerializationContext&)
{
    // Values are read one by one: a line length far beyond the attributes
    // present fails at the first missing one, before it costs memory.
    SettingField::Line line;
    for (std::uint32_t column = 1; column <= this->lineLen; ++column)
    {
        const String name = String::Format("value{0}", column);
        line.push_back(reader.GetAttributeValue<String>(name.CStr()));
    }
    this->settingField.AddLine(std::move(line));
}

} // namespace Kiv::Hardware::Commons::Settings
