#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Acf/Internal/Sm/Config/Component.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

#include <map>

namespace Kiv::System::Acf::Internal::Sm::Config
{

class Processes;

// The components of the acf configuration by name: the entries of one
// process each, and apart from them the generic entries (process "*") until
// they are resolved into one entry per process. A name occurs once over both.
class Components : public Commons::Xml::IXmlSerializable
{
public:
    using Map = std::map<Kiv::BasicString<char>, Component>;

    static constexpr const char* elementXmlName = "Components";
    static constexpr const char* multiProcessIndicator = "*";
    // Between the name of a generic component and the process of its copy.
    static constexpr const char* processNameSeparator = "@";

    Components() = default;
    Components(const Components&) = default;
    Components& operator=(const Components&) = default;
    ~Components() override = default;

    // "Component" children, each given to AddItem.
    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    // NotImplementedException.
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    // The per-process entries only; generic entries take no part.
    bool Equals(const Components& other) const;

    // A name that is new is stored (generic entries apart). A name that is
    // taken by an entry code added (static) only changes that entry's
    // settings path and process, where the new ones are not empty; any other
    // taken name raises InvalidConfigException "Duplicated component name
    // occurs: '{0}'".
    void AddItem(const Component& component);

    // Removes every process that no per-process entry names (unless
    // Processes::RemoveUnusedProcess keeps it).
    void ResolveEmptyProcessItems(Processes& processes) const;

    // One entry per generic component and process, named as the component
    // in the main process (empty name or applicationName) and "name@process"
    // elsewhere; with singleProcess only the main process gets one. A process
    // that has an explicit entry of the type already gets none, and a name
    // taken already keeps its entry. Afterwards there are no generic entries.
    void ResolveMultiProcessItems(const Processes& processes, bool singleProcess,
        const Kiv::BasicString<char>& applicationName);

    // True, with a warning, when a per-process entry of the type exists in
    // the process.
    bool HasItemInProcessYet(const Kiv::BasicString<char>& type, const Kiv::BasicString<char>& process) const;

    static void CopyPropertiesOfStaticComponent(const Component& source, Component& target);

    const Map& GetItems() const noexcept { return this->items; }
    const Map& GetMultiProcessItems() const noexcept { return this->multiProcessItems; }

private:
    Map items;
    Map multiProcessItems;
};

} // namespace Kiv::System::Acf::Internal::Sm::Config
