#pragma once

#include "Kiv/Hardware/Commons/Modules/IHardwareModule.hpp"

// Test-only hardware modules that append what the framework does to them to
// the file named by the environment variable KIV_HARDWARE_TEST_RECORD: one
// line "Setup <Module>", "Dispose <Module>", "Destroyed <Module>", and
// "Unloaded <Variant>" when a library's module library object goes with its
// library. A module whose settings hold "throwOnDispose" raises
// InvalidOperationException "<Module> failed" from Dispose.
namespace Kiv::Hardware::Commons::Tests::Recording
{

class IFirstModule : public Modules::IHardwareModule
{
};
class ISecondModule : public Modules::IHardwareModule
{
};
class IThirdModule : public Modules::IHardwareModule
{
};

} // namespace Kiv::Hardware::Commons::Tests::Recording
