#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Acf/Internal/Sm/Config/Components.hpp"
#include "Kiv/System/Acf/Internal/Sm/Config/Libraries.hpp"
#include "Kiv/System/Acf/Internal/Sm/Config/Processes.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

namespace Kiv::System::Acf::Internal::Sm::Config
{

// The acf configuration: the processes of the system, the component
// libraries and the components, merged from "Default.acf.config" and every
// file it includes. Only read, never written.
class AcfConfiguration : public Commons::Xml::IXmlSerializable
{
public:
    static constexpr const char* documentXmlName = "AcfConfigurationDocument";

    AcfConfiguration() = default;
    AcfConfiguration(const AcfConfiguration&) = default;
    AcfConfiguration& operator=(const AcfConfiguration&) = default;
    ~AcfConfiguration() override = default;

    // The root's children: "Includes", "Processes", "Libraries", "Components".
    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    // NotImplementedException.
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    bool Equals(const AcfConfiguration& other) const;

    // Drops the processes that nothing names, then turns every generic
    // component into its per-process entries. applicationName is the name of
    // the running application ("MainProcess" in the main process): a generic
    // component keeps its own name in that process.
    void ResolveMultiProcessItems(bool singleProcess, const Kiv::BasicString<char>& applicationName);

    const Processes& GetProcesses() const noexcept { return this->processes; }
    Processes& GetProcesses() noexcept { return this->processes; }
    const Libraries& GetLibraries() const noexcept { return this->libraries; }
    Libraries& GetLibraries() noexcept { return this->libraries; }
    const Components& GetComponents() const noexcept { return this->components; }
    Components& GetComponents() noexcept { return this->components; }

private:
    Processes processes;
    Libraries libraries;
    Components components;
};

} // namespace Kiv::System::Acf::Internal::Sm::Config
