#include "Kiv/Hardware/Commons/Tests/TestModules1/Internal/TestModules1ComponentManager.hpp"

#include "Kiv/Hardware/Commons/HardwareServicePublisher.hpp"
#include "Kiv/Hardware/Commons/Tests/TestModules1/Services/TestModuleAServiceFactory.hpp"
#include "Kiv/Hardware/Commons/Tests/TestModules1/Services/TestModuleAServiceImpl.hpp"
#include "Kiv/Hardware/Modules/TestModules1/ITestModuleA.hpp"
#include "Kiv/Hardware/Modules/TestModules1/ITestModuleB.hpp"

namespace Kiv::Hardware::Commons::Tests::TestModules1::Internal
{

using Hardware::Modules::TestModules1::ITestModuleA;
using Hardware::Modules::TestModules1::ITestModuleB;

TestModules1ComponentManager::TestModules1ComponentManager()
    : HardwareComponentManagerBase("TestModules1", GetModuleNames<ITestModuleA, ITestModuleB>())
{
}

void TestModules1ComponentManager::PublishHardareModuleServices() const
{
    HardwareServicePublisher::PublishIfEnabled(this->testModuleA, Services::TestModuleAServiceImpl::serviceName,
        Services::TestModuleAServiceFactory::GetInstance());
}

void TestModules1ComponentManager::InitializeModulePointers()
{
    this->testModuleA = this->GetHardwareModule<ITestModuleA>();
    this->testModuleB = this->GetHardwareModule<ITestModuleB>();
}

void TestModules1ComponentManager::ClearModulePointers()
{
    this->testModuleA = nullptr;
    this->testModuleB = nullptr;
}

} // namespace Kiv::Hardware::Commons::Tests::TestModules1::Internal
