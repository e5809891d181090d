#pragma once

#include "Kiv/Hardware/Commons/Modules/HardwareModuleBase.hpp"
#include "Kiv/Hardware/Commons/Settings/ModuleSettings.hpp"
#include "Kiv/Hardware/Modules/TestModules1/ITestModuleA.hpp"

namespace Kiv::Hardware::Modules::TestModules1
{

// The behaviour of TestModuleA, the same in every test module library; Impl
// is the library's own class and value its GetValue.
template <class Impl, int value>
class TestModuleABase : public Commons::Modules::HardwareModuleBase<ITestModuleA, Impl>
{
public:
    void SetupSettings(const Commons::Settings::ModuleSettings& settings,
        const Commons::Modules::HardwareModuleProvider&) override
    {
        this->setupCalled = true;
        this->moduleSettings = settings;
        if (settings.HasSetting("enabled"))
        {
            this->enabled = settings.GetSetting("enabled") == "true";
        }
    }

    void Dispose() override
    {
        if (this->disposeCounter != nullptr)
        {
            ++*this->disposeCounter;
        }
    }

    bool IsEnabled() const override { return this->enabled; }
    bool WasCalledSetupSettings() const override { return this->setupCalled; }
    const Commons::Settings::ModuleSettings& GetModuleSettings() const override { return this->moduleSettings; }
    void IncrementOnDispose(int& counter) override { this->disposeCounter = &counter; }
    int GetValue() const override { return value; }

private:
    Commons::Settings::ModuleSettings moduleSettings{Impl::moduleName, String()};
    bool enabled = false;
    bool setupCalled = false;
    int* disposeCounter = nullptr;
};

} // namespace Kiv::Hardware::Modules::TestModules1
