#pragma once

#include "Kiv/Singleton.hpp"
#include "Kiv/System/Acf/LibraryBase.hpp"

namespace Kiv::System::Acf::Tests::Demo
{

// The library object of libKiv.Tests.Acf.Demo.so (components: see DemoRecorder).
class DemoLibrary : public LibraryBase, public Singleton<DemoLibrary>
{
public:
    explicit DemoLibrary(AppDomain& appDomain);
};

} // namespace Kiv::System::Acf::Tests::Demo

extern "C" Kiv::System::Acf::ILibrary& KivDynamicLibraryMain(Kiv::AppDomain& appDomain);
