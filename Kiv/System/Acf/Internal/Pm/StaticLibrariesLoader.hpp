#pragma once

#include "Kiv/System/Acf/Internal/Pm/LoadedLibrary.hpp"

#include <list>
#include <vector>

namespace Kiv
{
class AppDomain;
}

namespace Kiv::System::Acf::Internal::Pm
{

// Component libraries linked into the program: their entry functions are
// registered here (before the process manager is set up) and called in
// registration order whenever the libraries are loaded. The registry has no
// lock: it is filled before the process manager exists and read afterwards.
class StaticLibrariesLoader
{
public:
    using LibraryMainFunction = ILibrary& (*)(AppDomain&);
    using LibraryMainFunctions = std::vector<LibraryMainFunction>;

    StaticLibrariesLoader() = delete;

    static void RegisterLibrary(LibraryMainFunction libraryMain);
    static LibraryMainFunctions& GetRegisteredLibararies();
    // One record per registered entry, with no file and no path.
    static std::list<LoadedLibrary> LoadLibraries();
    // A static library is never unloaded: its object lives until the process ends.
    static void UnloadLibraries(std::list<LoadedLibrary>& libraries);
};

} // namespace Kiv::System::Acf::Internal::Pm
