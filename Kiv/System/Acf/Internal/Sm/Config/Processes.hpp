#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Acf/Internal/Sm/Config/Process.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

#include <map>

namespace Kiv::System::Acf::Internal::Sm::Config
{

// The processes of the acf configuration by name.
class Processes : public Commons::Xml::IXmlSerializable
{
public:
    using Map = std::map<Kiv::BasicString<char>, Process>;

    static constexpr const char* elementXmlName = "Processes";
    // The program whose processes are dropped when no component names them.
    static constexpr const char* runtimeHostName = "Kiv.System.Application";

    Processes() = default;
    Processes(const Processes&) = default;
    Processes& operator=(const Processes&) = default;
    ~Processes() override = default;

    // "Process" children; a name read before (in this or an earlier file)
    // raises "Process '{0}' is already declared!" at the reader's position.
    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    // NotImplementedException.
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    bool Equals(const Processes& other) const;

    // Removes the entry unless it is external or runs another program than
    // the runtime host; nothing when there is no such entry.
    void RemoveUnusedProcess(const Kiv::BasicString<char>& name);

    // For entries made by code: false, keeping the present entry, when the
    // name is taken.
    bool AddItem(const Process& process);

    const Map& GetItems() const noexcept { return this->items; }

private:
    Map items;
};

} // namespace Kiv::System::Acf::Internal::Sm::Config
