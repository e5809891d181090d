#include "Kiv/Hardware/Commons/Internal/ModuleLibraryNameBuilder.hpp"

namespace Kiv::Hardware::Commons::Internal
{

ModuleLibraryNameBuilder::ModuleLibraryNameBuilder(const ModuleLibraryProbingNames& names) : names(names)
{
}

String ModuleLibraryNameBuilder::GetLibraryName(const String& suffix) const
{
    return String::Format("{0}Kiv.Hardware.Modules.{1}{2}{3}.{4}", this->names.GetLibraryPrefix(),
        this->names.GetComponentTitle(), suffix.empty() ? "" : ".", suffix, this->names.GetLibraryExtension());
}

String ModuleLibraryNameBuilder::GetDeviceLibraryName() const
{
    return this->GetLibraryName(this->names.GetDeviceName());
}

String ModuleLibraryNameBuilder::GetPlatformLibraryName() const
{
    return this->GetLibraryName(this->names.GetPlatformName());
}

String ModuleLibraryNameBuilder::GetOperatingSystemLibraryName() const
{
    return this->GetLibraryName(this->names.GetOperatingSystemName());
}

String ModuleLibraryNameBuilder::GetDefaultLibraryName() const
{
    return this->GetLibraryName(String());
}

std::vector<String> ModuleLibraryNameBuilder::GetLibraryNames() const
{
    const String candidates[] = {this->GetDeviceLibraryName(), this->GetPlatformLibraryName(),
        this->GetOperatingSystemLibraryName(), this->GetDefaultLibraryName()};
    std::vector<String> result;
    for (const String& candidate : candidates)
    {
        if (result.empty() || result.back() != candidate)
        {
            result.push_back(candidate);
        }
    }
    return result;
}

} // namespace Kiv::Hardware::Commons::Internal
