#include "Kiv/Hardware/Commons/Tests/TestModules1/Services/TestModuleAServiceImpl.hpp"

#include "Kiv/Hardware/Commons/HardwareManagerInstance.hpp"
#include "Kiv/Hardware/Commons/Tests/TestModules1/Internal/TestModules1ComponentManager.hpp"
#include "Kiv/Hardware/Modules/TestModules1/ITestModuleA.hpp"
#include "Kiv/Hardware/Modules/TestModules1/ITestModuleB.hpp"

namespace Kiv::Hardware::Commons::Tests::TestModules1::Services
{

using Pin = HardwareManagerInstance<Internal::TestModules1ComponentManager>::Pin;

int32_t TestModuleAServiceImpl::GetValue()
{
    const Pin manager;
    const auto* module = manager->GetTestModuleA();
    return module != nullptr ? module->GetValue() : 0;
}

int32_t TestModuleAServiceImpl::Increment(int32_t value)
{
    const Pin manager;
    const auto* module = manager->GetTestModuleB();
    return module != nullptr ? module->Increment(value) : 0;
}

} // namespace Kiv::Hardware::Commons::Tests::TestModules1::Services
