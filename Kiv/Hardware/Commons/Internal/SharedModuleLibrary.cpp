#include "Kiv/Hardware/Commons/Internal/SharedModuleLibrary.hpp"

namespace Kiv::Hardware::Commons::Internal
{

SharedModuleLibrary::SharedModuleLibrary(const String& fullPath)
    : System::Commons::Extensibility::SharedModuleLibrary<Modules::IHardwareModule>(fullPath)
{
}

SharedModuleLibrary::~SharedModuleLibrary() = default;

String SharedModuleLibrary::GetModuleLibraryFactoryFunctionName() const
{
    return factoryFunctionName;
}

} // namespace Kiv::Hardware::Commons::Internal
