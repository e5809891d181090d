#pragma once

#include "Kiv/BasicString.hpp"

namespace Kiv::System::Commons::Configuration
{
class ConfigurationSettings;
}

namespace Kiv::System::Acf::Internal::Sm::Config
{

class AcfConfiguration;

// Reads acf configuration documents into one AcfConfiguration. Every file is
// read once, the given file first and then the files its "Includes" name,
// first in, first out. The configuration is not cleared first: entries that
// code added take part in the merge. Failures are exceptions; the
// configuration keeps what was read before.
class AcfConfigurationLoader
{
public:
    AcfConfigurationLoader() = delete;

    // The file and its includes, unresolved.
    static void Load(const Kiv::BasicString<char>& documentElementName, const Kiv::BasicString<char>& path,
        AcfConfiguration& configuration);
    // Every file the settings name, each with its includes, unresolved.
    static void Load(const Kiv::BasicString<char>& documentElementName,
        const Commons::Configuration::ConfigurationSettings& settings, AcfConfiguration& configuration);
    // "AcfConfigurationDocument" from the file, then resolved for the running
    // application (see AcfConfiguration::ResolveMultiProcessItems).
    static void Load(const Kiv::BasicString<char>& path, bool singleProcess, AcfConfiguration& configuration,
        const Kiv::BasicString<char>& applicationName);
};

} // namespace Kiv::System::Acf::Internal::Sm::Config
