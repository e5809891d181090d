#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Acf/Internal/Pm/LoadedLibrary.hpp"

#include <vector>

namespace Kiv::System::Acf::Internal::Pm
{

// Turns the name of a component library into a loaded library object: finds
// the file ("Foo.dll" also finds "libFoo.so" beside it), optionally copies it
// with its dependencies into a shadow directory and opens the copy, and calls
// its entry KivDynamicLibraryMain with the process's AppDomain.
//
// A loaded library stays mapped after Unload until the process ends: objects
// its code made (AppDomain singletons left over, the library object, function
// statics) may be destroyed only at process exit, and their code must still be
// there then. Unload closes the file's handle and removes the shadow copy;
// loading the same file again finds it still in memory.
class SharedLibraryLoader
{
public:
    static constexpr const char* dlMainEntryName = "KivDynamicLibraryMain";
    static constexpr const char* dlMainEntryNameObsolete = "DynamicLibrary_Main";

    SharedLibraryLoader() = delete;

    // The name when it names a file; otherwise its library-file form;
    // InvalidOperationException "Library '{0}' does not exist." when that is
    // no file either.
    static String ProbeLibraryName(const String& libraryName);
    static std::vector<String> ProbeLibraryNames(const std::vector<String>& libraryNames);

    static LoadedLibrary Load(const String& libraryName, bool shadowCopy, const std::vector<String>& dependencies);
    static void Unload(LoadedLibrary& loadedLibrary);
};

} // namespace Kiv::System::Acf::Internal::Pm
