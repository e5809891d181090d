#pragma once

#include "Kiv/Hardware/Commons/HardwareComponentManagerBase.hpp"

namespace Kiv::Hardware::Modules::TestModules1
{
class ITestModuleA;
class ITestModuleB;
} // namespace Kiv::Hardware::Modules::TestModules1

namespace Kiv::Hardware::Commons::Tests::TestModules1::Internal
{

// The manager of the test area "TestModules1": its two test modules and the
// service of TestModuleA. The typed pointers are written by the framework's
// thread only between set-up and disposal; service calls read them while
// they pin the manager.
class TestModules1ComponentManager : public HardwareComponentManagerBase
{
public:
    TestModules1ComponentManager();

    Hardware::Modules::TestModules1::ITestModuleA* GetTestModuleA() const noexcept { return this->testModuleA; }
    Hardware::Modules::TestModules1::ITestModuleB* GetTestModuleB() const noexcept { return this->testModuleB; }

protected:
    void PublishHardareModuleServices() const override;
    void InitializeModulePointers() override;
    void ClearModulePointers() override;

private:
    Hardware::Modules::TestModules1::ITestModuleA* testModuleA = nullptr;
    Hardware::Modules::TestModules1::ITestModuleB* testModuleB = nullptr;
};

} // namespace Kiv::Hardware::Commons::Tests::TestModules1::Internal
