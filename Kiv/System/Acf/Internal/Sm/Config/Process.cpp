#include "Kiv/System/Acf/Internal/Sm/Config/Process.hpp"

#include "Kiv/System/Acf/Internal/AcfXmlReading.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

namespace Kiv::System::Acf::Internal::Sm::Config
{

namespace
{

void ReadPath(const Commons::Xml::XmlReader& reader, const Commons::Xml::XmlSerializationContext& context,
    const char* attribute, Kiv::BasicString<char>& path)
{
    Kiv::BasicString<char> text;
    if (reader.TryGetAttributeValue(attribute, text) && !text.empty())
    {
        path = context.ResolvePath(text.CStr());
    }
}

} // namespace

Process::Process(const Kiv::BasicString<char>& name) : name(name)
{
}

void Process::ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context)
{
    AcfXmlReading::ReadMandatory(reader, nameXmlName, this->name);
    reader.TryGetAttributeValue(localTcpPortXmlName, this->localTcpPort);
    reader.TryGetAttributeValue(ownerXmlName, this->processOwner);
    ReadPath(reader, context, workingDirectoryXmlName, this->workingDirectory);
    ReadPath(reader, context, settingsPathXmlName, this->settingsPath);
    ReadPath(reader, context, binaryPathXmlName, this->binaryPath);
    reader.TryGetAttributeValue(coreXmlName, this->core);
    reader.TryGetAttributeValue(debugBreakXmlName, this->debugBreak);
    reader.TryGetAttributeValue(externalXmlName, this->external);
    reader.TryGetAttributeValue(argsXmlName, this->args);
    AcfXmlReading::ReadNoChildren(reader, context);
}

void Process::WriteXml(Commons::Xml::XmlWriter&, Commons::Xml::XmlSerializationContext&)
{
    AcfXmlReading::ThrowWriteNotSupported();
}

bool Process::Equals(const Process& other) const
{
    return this->name == other.name && this->localTcpPort == other.localTcpPort
           && this->processOwner == other.processOwner && this->workingDirectory == other.workingDirectory
           && this->settingsPath == other.settingsPath && this->binaryPath == other.binaryPath
           && this->core == other.core && this->debugBreak == other.debugBreak && this->external == other.external
           && this->args == other.args;
}

} // namespace Kiv::System::Acf::Internal::Sm::Config
