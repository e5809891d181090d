#pragma once

#include "Kiv/Hardware/Commons/Modules/IHardwareModule.hpp"

namespace Kiv::Hardware::Modules::TestModules1
{

// A test module that is always enabled.
class ITestModuleB : public Commons::Modules::IHardwareModule
{
public:
    virtual int Increment(int value) const = 0;
};

} // namespace Kiv::Hardware::Modules::TestModules1
