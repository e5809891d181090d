#include "Kiv/Hardware/Commons/Internal/ModuleLibraryProbingNames.hpp"

namespace Kiv::Hardware::Commons::Internal
{

ModuleLibraryProbingNames::ModuleLibraryProbingNames(const String& libraryPrefix, const String& libraryExtension,
    const String& componentTitle, const String& deviceName, const String& platformName,
    const String& operatingSystemName)
    : libraryPrefix(libraryPrefix), libraryExtension(libraryExtension), componentTitle(componentTitle),
      deviceName(deviceName), platformName(platformName), operatingSystemName(operatingSystemName)
{
}

ModuleLibraryProbingNames ModuleLibraryProbingNames::Create(const String& componentTitle, const String& deviceName,
    const String& platformName)
{
    return CreateLinux(componentTitle, deviceName, platformName);
}

ModuleLibraryProbingNames ModuleLibraryProbingNames::CreateLinux(const String& componentTitle,
    const String& deviceName, const String& platformName)
{
    return ModuleLibraryProbingNames("lib", "so", componentTitle, deviceName, platformName, "Linux");
}

ModuleLibraryProbingNames ModuleLibraryProbingNames::CreateWindows(const String& componentTitle,
    const String& deviceName, const String& platformName)
{
    return ModuleLibraryProbingNames("", "dll", componentTitle, deviceName, platformName, "Windows");
}

} // namespace Kiv::Hardware::Commons::Internal
