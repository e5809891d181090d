#pragma once

#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"

namespace Kiv::System::Watchdog::Internal
{

// The content of "SystemWatchdogConfigDocument": may the PLC start after a
// start-up that the hardware watchdog caused. A plain value.
class SystemWatchdogConfig : public Commons::Xml::IXmlSerializable,
                             private Commons::Diagnostics::Logging::Loggable<SystemWatchdogConfig>
{
public:
    SystemWatchdogConfig() = default;
    SystemWatchdogConfig(const SystemWatchdogConfig&) = default;
    SystemWatchdogConfig& operator=(const SystemWatchdogConfig&) = default;
    ~SystemWatchdogConfig() override = default;

    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;
    bool readSystemWatchdogConfig(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context);
    void ResetConfig() { this->isPlcAllowedToStartAfterHwWatchdog = false; }

    bool isPlcAllowedToStartAfterHwWatchdog = false;
};

} // namespace Kiv::System::Watchdog::Internal
