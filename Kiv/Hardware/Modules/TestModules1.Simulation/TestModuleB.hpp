#pragma once

#include "Kiv/Hardware/Modules/TestModules1/TestModuleBBase.hpp"

namespace Kiv::Hardware::Modules::TestModules1::Simulation
{

class TestModuleB : public TestModuleBBase<TestModuleB>
{
};

} // namespace Kiv::Hardware::Modules::TestModules1::Simulation
