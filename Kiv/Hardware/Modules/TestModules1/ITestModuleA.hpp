#pragma once

#include "Kiv/Hardware/Commons/Modules/IHardwareModule.hpp"
#include "Kiv/Hardware/Commons/Settings/ModuleSettings.hpp"

namespace Kiv::Hardware::Modules::TestModules1
{

// A test module that reports what the hardware framework did to it.
class ITestModuleA : public Commons::Modules::IHardwareModule
{
public:
    virtual bool WasCalledSetupSettings() const = 0;
    virtual const Commons::Settings::ModuleSettings& GetModuleSettings() const = 0;
    // Dispose increments the counter from then on; the caller keeps it alive.
    virtual void IncrementOnDispose(int& counter) = 0;
    // Tells the library the module came from: 42, or 23 from the Special one.
    virtual int GetValue() const = 0;
};

} // namespace Kiv::Hardware::Modules::TestModules1
