#include "Kiv/Hardware/Commons/Tests/TestModules1/TestModules1Library.hpp"

#include "Kiv/Hardware/Commons/Tests/TestModules1/TestModules1Component.hpp"

extern "C" Kiv::System::Acf::ILibrary& KivDynamicLibraryMain(Kiv::AppDomain& appDomain)
{
    return Kiv::Hardware::Commons::Tests::TestModules1::TestModules1Library::Main(appDomain);
}
