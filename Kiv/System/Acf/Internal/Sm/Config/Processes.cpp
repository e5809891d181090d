#include "Kiv/System/Acf/Internal/Sm/Config/Processes.hpp"

#include "Kiv/System/Acf/Internal/AcfXmlReading.hpp"
#include "Kiv/System/Commons/Xml/XmlSerializationContext.hpp"

namespace Kiv::System::Acf::Internal::Sm::Config
{

void Processes::ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context)
{
    AcfXmlReading::ReadEntries<Process>(reader, context, Process::elementXmlName,
        [this](const Commons::Xml::XmlReader& at, Process&& entry) {
            if (this->items.count(entry.GetName()) != 0)
            {
                AcfXmlReading::ThrowAtReader(at, Kiv::BasicString<char>::Format("Process '{0}' is already declared!", entry.GetName()));
            }
            const Kiv::BasicString<char> name = entry.GetName();
            this->items.emplace(name, std::move(entry));
        });
}

void Processes::WriteXml(Commons::Xml::XmlWriter&, Commons::Xml::XmlSerializationContext&)
{
    AcfXmlReading::ThrowWriteNotSupported();
}

bool Processes::Equals(const Processes& other) const
{
    return AcfXmlReading::MapsEqual(this->items, other.items);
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
