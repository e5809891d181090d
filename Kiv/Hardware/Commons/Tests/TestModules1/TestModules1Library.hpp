#pragma once

#include "Kiv/Hardware/Commons/HardwareComponentLibraryBase.hpp"

namespace Kiv::Hardware::Commons::Tests::TestModules1
{

class TestModules1Component;

// The library object of the test area's component library.
class TestModules1Library : public HardwareComponentLibraryBase<TestModules1Library, TestModules1Component>
{
public:
    using HardwareComponentLibraryBase::HardwareComponentLibraryBase;
};

} // namespace Kiv::Hardware::Commons::Tests::TestModules1

extern "C" Kiv::System::Acf::ILibrary& KivDynamicLibraryMain(Kiv::AppDomain& appDomain);
