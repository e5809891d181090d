#pragma once

#include "Kiv/Hardware/Commons/Tests/TestModules1/Services/ITestModuleAService.hpp"

namespace Kiv::Hardware::Commons::Tests::TestModules1::Services
{

// Answers from the area's modules, through the manager pinned for the call;
// without its module the neutral value 0. Raises the singleton error when
// the area's manager does not exist.
class TestModuleAServiceImpl : public ITestModuleAService
{
public:
    static constexpr const char* serviceName = "Kiv.Hardware.Commons.Tests.TestModules1.Services.ITestModuleAService";

    TestModuleAServiceImpl() = default;
    ~TestModuleAServiceImpl() override = default;

    int32_t GetValue() override;
    int32_t Increment(int32_t value) override;
};

} // namespace Kiv::Hardware::Commons::Tests::TestModules1::Services
