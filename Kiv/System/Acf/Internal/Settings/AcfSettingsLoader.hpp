#pragma once

#include "Kiv/BasicString.hpp"

namespace Kiv::System::Acf::Internal::Settings
{

class AcfSettings;

// Reads "Default.acf.settings" (or the file given) with its includes into
// an AcfSettings and publishes its variables.
class AcfSettingsLoader
{
public:
    AcfSettingsLoader() = delete;

    // The given file first, then the included files first in, first out,
    // each once; then AcfSettings::ResolveAndPublish with reset. A failure
    // reaches the caller; what was read before it stays in settings, and a
    // failure while reading publishes nothing.
    static void Load(const Kiv::BasicString<char>& path, AcfSettings& settings, bool reset);
};

} // namespace Kiv::System::Acf::Internal::Settings
