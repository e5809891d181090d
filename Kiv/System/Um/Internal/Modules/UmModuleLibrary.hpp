#pragma once

#include "Kiv/System/Commons/Extensibility/SharedModuleLibrary.hpp"
#include "Kiv/System/Um.Commons/Modules/IUmModule.hpp"

namespace Kiv::System::Um::Internal::Modules
{

// A plug-in file of user-management modules; it exports "CreateUmModuleLibrary".
class UmModuleLibrary : public System::Commons::Extensibility::SharedModuleLibrary<Um::Commons::Modules::IUmModule>
{
public:
    explicit UmModuleLibrary(const String& path) : SharedModuleLibrary(path) {}
    String GetModuleLibraryFactoryFunctionName() const override { return "CreateUmModuleLibrary"; }
};

} // namespace Kiv::System::Um::Internal::Modules
