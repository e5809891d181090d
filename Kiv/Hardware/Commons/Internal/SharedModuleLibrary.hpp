#pragma once

#include "Kiv/Hardware/Commons/Modules/IHardwareModule.hpp"
#include "Kiv/System/Commons/Extensibility/SharedModuleLibrary.hpp"

namespace Kiv::Hardware::Commons::Internal
{

// One hardware module library file: the plug-in pattern of the core library
// over IHardwareModule, whose plug-ins export "CreateHardwareModuleLibrary".
class SharedModuleLibrary : public System::Commons::Extensibility::SharedModuleLibrary<Modules::IHardwareModule>
{
public:
    static constexpr const char* factoryFunctionName = "CreateHardwareModuleLibrary";

    // Loads nothing yet.
    explicit SharedModuleLibrary(const String& fullPath);
    ~SharedModuleLibrary() override;

    String GetModuleLibraryFactoryFunctionName() const override;
};

} // namespace Kiv::Hardware::Commons::Internal
