#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Hardware/Commons/Internal/ModuleLibraryProbingNames.hpp"

#include <vector>

namespace Kiv::Hardware::Commons::Internal
{

// The candidate file names of a component's module libraries, most specific
// first: device, platform, operating system, then the plain name
// ("libKiv.Hardware.Modules.NvMemory.ZVL7731.so" ... "libKiv.Hardware.Modules.NvMemory.so").
class ModuleLibraryNameBuilder
{
public:
    // The names must outlive the builder.
    explicit ModuleLibraryNameBuilder(const ModuleLibraryProbingNames& names);

    // "{prefix}Kiv.Hardware.Modules.{title}[.{suffix}].{extension}"
    String GetLibraryName(const String& suffix) const;
    String GetDeviceLibraryName() const;
    String GetPlatformLibraryName() const;
    String GetOperatingSystemLibraryName() const;
    String GetDefaultLibraryName() const;
    // The four names in that order, without a name equal to the one before it.
    std::vector<String> GetLibraryNames() const;

private:
    const ModuleLibraryProbingNames& names;
};

} // namespace Kiv::Hardware::Commons::Internal
