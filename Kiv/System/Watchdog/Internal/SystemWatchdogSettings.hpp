#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/Xml/IXmlSerializable.hpp"
#include "Kiv/System/Watchdog/Internal/WatchdogSettingsRecords.hpp"

#include <cstdint>

namespace Kiv::System::Watchdog::Internal
{

// The settings document "SystemWatchdogSettingsDocument" of one watchdog
// instance: its role and, for the primary, the primary settings. Read once;
// never written.
class SystemWatchdogSettings : public Commons::Xml::IXmlSerializable,
                               private Commons::Diagnostics::Logging::Loggable<SystemWatchdogSettings>
{
public:
    // A reset time whose milliseconds no longer fit 32 bits.
    static constexpr std::uint32_t maxResetTimeMinutes = 71582;

    SystemWatchdogSettings() = default;
    SystemWatchdogSettings(const SystemWatchdogSettings&) = default;
    SystemWatchdogSettings& operator=(const SystemWatchdogSettings&) = default;
    ~SystemWatchdogSettings() override = default;

    void ReadXml(Commons::Xml::XmlReader& reader, Commons::Xml::XmlSerializationContext& context) override;
    void WriteXml(Commons::Xml::XmlWriter& writer, Commons::Xml::XmlSerializationContext& context) override;

    static void NormalizePath(Kiv::BasicString<char>& path);
    static void NormalizePathAndCreateDirectorys(Kiv::BasicString<char>& path);

    Kiv::BasicString<char> fullComponentName;
    Kiv::BasicString<char> role;
    SystemWatchdogSettingsPrimary primarySettings;

private:
    using Reader = Commons::Xml::XmlReader;
    using Context = Commons::Xml::XmlSerializationContext;

    bool readSystemWatchdogSettings(Reader& reader, Context& context);
    bool readSecondarySettings(Reader& reader, Context& context);
    bool readPrimarySettings(Reader& reader, Context& context);
    bool readSystemWatchdogSettingsPrimary(Reader& reader, Context& context);
    bool readWatchdogDeviceSettings(Reader& reader, Context& context);
    bool readWatchdogDaemonSettings(Reader& reader, Context& context);
    bool readWatchdogDaemonConfigParameters(Reader& reader, Context& context);
    bool readImplizitWatchdogThreadsSettings(Reader& reader, Context& context);
    bool readImplizitWatchdogThreads(Reader& reader, Context& context);
    bool readRebootCounterSettings(Reader& reader, Context& context);
    // The instance element of this instance, shared by the two readers above it.
    void readInstanceElement(Reader& reader, Context& context);
    // The child loop of every reader: a known child goes to handle (which
    // answers true), an unknown one is logged and skipped.
    template <class Handler>
    void readChildren(Reader& reader, const char* operation, const char* unknownMessage, const Handler& handle);
    void skipUnknown(Reader& reader, const char* message, const char* operation, const Kiv::BasicString<char>& name);
};

} // namespace Kiv::System::Watchdog::Internal
