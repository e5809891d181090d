#include "Kiv/System/Acf/Internal/Sm/Config/Dependency.hpp"

#include "Kiv/System/Acf/Internal/AcfXmlReading.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

namespace Kiv::System::Acf::Internal::Sm::Config
{

Dependency::Dependency(const Kiv::BasicString<char>& binaryPath) : binaryPath(binaryPath)
{
}

void Dependency::ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context)
{
    Kiv::BasicString<char> text;
    AcfXmlReading::ReadMandatory(reader, binaryPathXmlName, text);
    this->binaryPath = context.ResolvePath(text.CStr());
    if (this->binaryPath.empty())
    {
        AcfXmlReading::ThrowAtReader(reader, "Dependency's binaryPath must not be empty.");
    }
    AcfXmlReading::ReadNoChildren(reader, context);
}

void Dependency::WriteXml(Commons::Xml::XmlWriter&, Commons::Xml::XmlSerializationContext&)
{
    AcfXmlReading::ThrowWriteNotSupported();
}

bool Dependency::Equals(const Dependency& other) const
{
    return this->binaryPath == other.binaryPath;
}

} // namespace Kiv::System::Acf::Internal::Sm::Config
