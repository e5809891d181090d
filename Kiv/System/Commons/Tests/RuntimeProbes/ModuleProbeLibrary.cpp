#include "Kiv/System/Commons/Tests/RuntimeProbes/ModuleProbe.hpp"

#include <memory>

namespace
{

class NamedModule : public KivModuleProbe::IProbeModule
{
public:
    explicit NamedModule(const char* name) : name(name)
    {
    }

    const char* GetModuleName() const override
    {
        return this->name;
    }

private:
    const char* name;
};

class Library : public KivModuleProbe::ProbeModuleLibrary
{
public:
    Library()
    {
        this->moduleFactory.AddFactoryFunction("first", [] { return std::make_unique<NamedModule>("first"); });
        this->moduleFactory.AddFactoryFunction("second", [] { return std::make_unique<NamedModule>("second"); });
    }
};

} // namespace

extern "C"
{

KivModuleProbe::ProbeModuleLibrary* CreateKivProbeModuleLibrary(Kiv::AppDomain& /*appDomain*/)
{
    // Built on the first call and freed when the plug-in is unloaded.
    static Library library;
    return &library;
}

} // extern "C"
