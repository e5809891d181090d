#pragma once

#include "Kiv/AppDomain.hpp"
#include "Kiv/System/Commons/Extensibility/ModuleLibraryBase.hpp"

// The module interface of a test-only plug-in kind.
namespace KivModuleProbe
{

class IProbeModule
{
public:
    virtual ~IProbeModule() = default;
    // Lies in the plug-in's code.
    virtual const char* GetModuleName() const = 0;
};

using ProbeModuleLibrary = Kiv::System::Commons::Extensibility::ModuleLibraryBase<IProbeModule>;

// The exported factory function of the plug-in.
constexpr const char* FactoryFunctionName = "CreateKivProbeModuleLibrary";

} // namespace KivModuleProbe

extern "C"
{
    // Modules "first" and "second". The object belongs to the plug-in.
    KivModuleProbe::ProbeModuleLibrary* CreateKivProbeModuleLibrary(Kiv::AppDomain& appDomain);
}
