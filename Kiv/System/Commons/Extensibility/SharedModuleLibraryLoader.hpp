#pragma once

#include "Kiv/BasicString.hpp"

#include <memory>

namespace Kiv::System::Commons::Runtime
{
class SharedLibrary;
}

namespace Kiv::System::Commons::Extensibility
{

// Loads one plug-in library by path. The path may name the file as it is or
// in a form that SharedLibrary::ProbeLibrary completes ("Foo.dll" finds
// "libFoo.so").
//
// Objects made by the plug-in's code must not outlive that code, so the
// library is held in shared ownership: whoever keeps such an object keeps a
// share of the library too (SharedModuleLibrary<T>::CreateModule does that),
// and the library is unloaded when the last share goes. Unload drops the
// loader's share; it unloads at once when that was the last one.
//
// Used by one thread at a time, the thread of the host that owns it.
class SharedModuleLibraryLoader
{
public:
    explicit SharedModuleLibraryLoader(const String& path);
    // Unload; a failure to unload is reported on standard error by the
    // operating-system layer, since a destructor cannot pass it on.
    ~SharedModuleLibraryLoader();

    SharedModuleLibraryLoader(const SharedModuleLibraryLoader&) = delete;
    SharedModuleLibraryLoader& operator=(const SharedModuleLibraryLoader&) = delete;

    // The path as given to the constructor.
    const String& GetFullPath() const noexcept
    {
        return this->path;
    }
    String GetFileName() const;
    // Whether a file exists at the path as given (no completion).
    bool Exists() const;
    bool IsLoaded() const noexcept
    {
        return this->library != nullptr;
    }

    // Unloads what is held, then loads the file that ProbeLibrary finds for
    // the path. When there is none nothing is loaded and nothing raised
    // (IsLoaded tells); a file that cannot be loaded raises the layer's
    // VeException.
    void Load();
    // Drops the loader's share of the library; raises the layer's VeException
    // when unloading it fails.
    void Unload();

    // InvalidOperationException "The library '{0}' is not loaded." when
    // nothing is loaded.
    Runtime::SharedLibrary& GetSharedLibrary() const;
    // A share of the library, which keeps it loaded while held.
    std::shared_ptr<Runtime::SharedLibrary> ShareSharedLibrary() const;

private:
    String path;
    std::shared_ptr<Runtime::SharedLibrary> library;
};

} // namespace Kiv::System::Commons::Extensibility
