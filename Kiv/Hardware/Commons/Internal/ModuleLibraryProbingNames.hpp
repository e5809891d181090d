#pragma once

#include "Kiv/BasicString.hpp"

namespace Kiv::Hardware::Commons::Internal
{

// The parts of the candidate file names of a component's module libraries.
class ModuleLibraryProbingNames
{
public:
    ModuleLibraryProbingNames(const String& libraryPrefix, const String& libraryExtension, const String& componentTitle,
        const String& deviceName, const String& platformName, const String& operatingSystemName);

    // The names of this system (CreateLinux).
    static ModuleLibraryProbingNames Create(const String& componentTitle, const String& deviceName,
        const String& platformName);
    // Prefix "lib", extension "so", operating system "Linux".
    static ModuleLibraryProbingNames CreateLinux(const String& componentTitle, const String& deviceName,
        const String& platformName);
    // No prefix, extension "dll", operating system "Windows".
    static ModuleLibraryProbingNames CreateWindows(const String& componentTitle, const String& deviceName,
        const String& platformName);

    const String& GetLibraryPrefix() const noexcept { return this->libraryPrefix; }
    const String& GetLibraryExtension() const noexcept { return this->libraryExtension; }
    const String& GetComponentTitle() const noexcept { return this->componentTitle; }
    const String& GetDeviceName() const noexcept { return this->deviceName; }
    const String& GetPlatformName() const noexcept { return this->platformName; }
    const String& GetOperatingSystemName() const noexcept { return this->operatingSystemName; }

private:
    String libraryPrefix;
    String libraryExtension;
    String componentTitle;
    String deviceName;
    String platformName;
    String operatingSystemName;
};

} // namespace Kiv::Hardware::Commons::Internal
