#pragma once

#include "Kiv/Hardware/Commons/Modules/HardwareModuleBase.hpp"
#include "Kiv/Hardware/Modules/TestModules1/ITestModuleB.hpp"

namespace Kiv::Hardware::Modules::TestModules1
{

// The behaviour of TestModuleB, the same in the libraries that have it.
template <class Impl>
class TestModuleBBase : public Commons::Modules::HardwareModuleBase<ITestModuleB, Impl>
{
public:
    void SetupSettings(const Commons::Settings::ModuleSettings&, const Commons::Modules::HardwareModuleProvider&) override {}
    void Dispose() override {}
    bool IsEnabled() const override { return true; }
    int Increment(int value) const override { return value + 1; }
};

} // namespace Kiv::Hardware::Modules::TestModules1
