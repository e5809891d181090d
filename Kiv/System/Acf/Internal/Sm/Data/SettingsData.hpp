#pragma once

#include "Kiv/BasicString.hpp"

namespace Kiv::System::Acf::Internal::Sm::Data
{

// What the system manager takes from its application for the start: the path
// of the running host executable, from which every child process is started.
class SettingsData
{
public:
    virtual ~SettingsData() = default;

    String executablePath;
};

} // namespace Kiv::System::Acf::Internal::Sm::Data
