#pragma once

#include "Kiv/Hardware/Modules/TestModules1/TestModuleABase.hpp"

namespace Kiv::Hardware::Modules::TestModules1::Special
{

class TestModuleA : public TestModuleABase<TestModuleA, 23>
{
};

} // namespace Kiv::Hardware::Modules::TestModules1::Special
