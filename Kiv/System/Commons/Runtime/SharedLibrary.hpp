#pragma once

#include "Kiv/BasicString.hpp"

#include <memory>

namespace Kiv::System::Ve
{
class ISharedLibraryService;
}

namespace Kiv::System::Commons::Runtime
{

// One shared library, loaded through a library object of the operating-system
// layer (all symbols bound at once and visible to libraries loaded later, the
// code locked into memory), and the name rules by which the framework finds
// library files. One object holds one library and is used by one thread at a
// time; destroying it unloads the library.
class SharedLibrary
{
public:
    // Raises the AppDomain singleton errors without a service factory, and
    // InvalidOperationException when the factory gives no library object.
    SharedLibrary();
    virtual ~SharedLibrary();

    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // VeException naming the path and the loader's reason when the library
    // cannot be loaded.
    void Load(const String& path);
    void Unload();
    // Null when no library is loaded or it has no such symbol.
    void* GetFunctionAddress(const String& symbolName) const;

    // The folder of the operating-system layer's library, beside which the
    // framework's own libraries lie.
    static String GetKivLibrariesDirectory();

    // The path with its file name in the form of a Linux library name: a
    // name ending in ".so" or ".dll" loses that ending and a leading "lib",
    // and becomes "lib" + rest + ".so" (Foo.dll -> libFoo.so); any other
    // name stays as it is. The folder part is kept.
    static String GetFormattedPath(const String& path);

    // True, with result = path, when a file exists at the path as given;
    // otherwise result = GetFormattedPath(path) and whether a file exists
    // there. No search list: a relative path is taken from the current
    // folder.
    static bool ProbeLibrary(const String& path, String& result);

private:
    std::unique_ptr<Ve::ISharedLibraryService> service;
};

} // namespace Kiv::System::Commons::Runtime
