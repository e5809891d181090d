#pragma once

#include "Kiv/Hardware/Commons/HardwareComponentBase.hpp"
#include "Kiv/Hardware/Commons/Tests/TestModules1/Internal/TestModules1ComponentManager.hpp"
#include "Kiv/Hardware/Commons/Tests/TestModules1/TestModules1Library.hpp"

namespace Kiv::Hardware::Commons::Tests::TestModules1
{

// The test area "TestModules1": loads the TestModules1 module libraries by
// probing and publishes ITestModuleAService for an enabled TestModuleA. Its
// hardware version is empty.
class TestModules1Component
    : public HardwareComponentBase<TestModules1Component, TestModules1Library, Internal::TestModules1ComponentManager>
{
public:
    TestModules1Component(System::Acf::IApplication& application, const String& name)
        : HardwareComponentBase(application, name, 2001)
    {
    }
};

} // namespace Kiv::Hardware::Commons::Tests::TestModules1
