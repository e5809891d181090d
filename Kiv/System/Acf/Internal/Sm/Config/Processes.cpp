#include "Kiv/System/Acf/Internal/Sm/Config/Processes.hpp"

#include "Kiv/System/Acf/Internal/AcfXmlReading.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

#include <algorithm>

namespace Kiv::System::Acf::Internal::Sm::Config
{

void Processes::ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context)
{
    Kiv::BasicString<char> name;
    while (reader.TryReadStartElement(name, true))
    {
        if (name == Process::elementXmlName)
        {
            Process process;
            process.ReadXml(reader, context);
            if (this->items.count(process.GetName()) != 0)
            {
                AcfXmlReading::ThrowAtReader(reader,
                    Kiv::BasicString<char>::Format("Process '{0}' is already declared!", process.GetName()));
            }
            this->items.emplace(process.GetName(), std::move(process));
        }
        else
        {
            AcfXmlReading::SkipUnknownChild(reader, context, name);
        }
        reader.ReadEndElement();
    }
}

void Processes::WriteXml(Commons::Xml::XmlWriter&, Commons::Xml::XmlSerializationContext&)
{
    AcfXmlReading::ThrowWriteNotSupported();
}

bool Processes::Equals(const Processes& other) const
{
    return std::equal(this->items.begin(), this->items.end(), other.items.begin(), other.items.end(),
        [](const Map::value_type& a, const Map::value_type& b) { return a.first == b.first && a.second.Equals(b.second); });
}

void Processes::RemoveUnusedProcess(const Kiv::BasicString<char>& name)
{
    const auto found = this->items.find(name);
    if (found == this->items.end() || found->second.IsExternal())
    {
        return;
    }
    const Kiv::BasicString<char>& binaryPath = found->second.GetBinaryPath();
    if (!binaryPath.empty() && binaryPath.find(runtimeHostName) == Kiv::BasicString<char>::npos)
    {
        return;
    }
    this->items.erase(found);
}

bool Processes::AddItem(const Process& process)
{
    return this->items.emplace(process.GetName(), process).second;
}

} // namespace Kiv::System::Acf::Internal::Sm::Config
