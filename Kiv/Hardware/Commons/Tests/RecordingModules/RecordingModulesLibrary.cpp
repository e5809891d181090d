#include "Kiv/Hardware/Commons/Modules/HardwareModuleBase.hpp"
#include "Kiv/Hardware/Commons/Modules/HardwareModuleLibraryBase.hpp"
#include "Kiv/Hardware/Commons/Settings/ModuleSettings.hpp"
#include "Kiv/Hardware/Commons/Tests/RecordingModules/RecordingModules.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace Kiv::Hardware::Commons::Tests::Recording
{
namespace
{

void Record(const std::string& line)
{
    if (const char* path = std::getenv("KIV_HARDWARE_TEST_RECORD"))
    {
        std::ofstream(path, std::ios::app) << line << "\n";
    }
}

template <class IModule, class Impl>
class RecordingModule : public Modules::HardwareModuleBase<IModule, Impl>
{
public:
    ~RecordingModule() override { Record("Destroyed " + Short()); }
    void SetupSettings(const Settings::ModuleSettings& settings, const Modules::HardwareModuleProvider&) override
    {
        this->throwOnDispose = settings.HasSetting("throwOnDispose");
        Record("Setup " + Short());
    }
    void Dispose() override
    {
        Record("Dispose " + Short());
        if (this->throwOnDispose)
        {
            throw System::Commons::InvalidOperationException("{0} failed", Short());
        }
    }
    bool IsEnabled() const override { return true; }

private:
    static std::string Short()
    {
        const std::string name = Impl::moduleName.GetStdString();
        return name.substr(name.rfind('.') + 2);
    }
    bool throwOnDispose = false;
};

class FirstModule : public RecordingModule<IFirstModule, FirstModule>
{
};
class SecondModule : public RecordingModule<ISecondModule, SecondModule>
{
};
class ThirdModule : public RecordingModule<IThirdModule, ThirdModule>
{
};

class RecordingLibrary : public Modules::HardwareModuleLibraryBase
{
public:
    explicit RecordingLibrary(Kiv::AppDomain& appDomain) : Modules::HardwareModuleLibraryBase(appDomain)
    {
#ifdef KIV_RECORDING_FIRST_AND_SECOND
        this->AddModuleFactories<FirstModule, SecondModule>();
#else
        this->AddModuleFactories<ThirdModule>();
#endif
    }
    ~RecordingLibrary() override { Record("Unloaded " KIV_RECORDING_VARIANT); }
};

} // namespace
} // namespace Kiv::Hardware::Commons::Tests::Recording

extern "C" Kiv::Hardware::Commons::Modules::HardwareModuleLibraryBase* CreateHardwareModuleLibrary(
    Kiv::AppDomain& appDomain)
{
    static Kiv::Hardware::Commons::Tests::Recording::RecordingLibrary library(appDomain);
    return &library;
}
