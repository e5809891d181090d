#include "Kiv/System/Commons/Extensibility/SharedModuleLibraryLoader.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Io/File.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"
#include "Kiv/System/Commons/Runtime/SharedLibrary.hpp"

namespace Kiv::System::Commons::Extensibility
{

SharedModuleLibraryLoader::SharedModuleLibraryLoader(const String& path)
    : path(path)
{
}

SharedModuleLibraryLoader::~SharedModuleLibraryLoader()
{
    // The last share's SharedLibrary unloads in its destructor.
    this->library.reset();
}

String SharedModuleLibraryLoader::GetFileName() const
{
    return Io::Path::GetFileName(this->path);
}

bool SharedModuleLibraryLoader::Exists() const
{
    return Io::File::Exists(this->path);
}

void SharedModuleLibraryLoader::Load()
{
    this->Unload();
    String probedPath;
    if (!Runtime::SharedLibrary::ProbeLibrary(this->path, probedPath))
    {
        return;
    }
    auto loaded = std::make_shared<Runtime::SharedLibrary>();
    loaded->Load(probedPath);
    this->library = std::move(loaded);
}

void SharedModuleLibraryLoader::Unload()
{
    if (!this->library)
    {
        return;
    }
    // Only the loader holds it: unload here, so that a failure reaches the
    // caller. Otherwise modules still use its code; the last of them unloads
    // it. (Shares are only handed out by this loader, on the owner's thread,
    // so the count cannot grow meanwhile.)
    if (this->library.use_count() == 1)
    {
        this->library->Unload();
    }
    this->library.reset();
}

Runtime::SharedLibrary& SharedModuleLibraryLoader::GetSharedLibrary() const
{
    if (!this->library)
    {
        throw InvalidOperationException("The library '{0}' is not loaded.", this->path);
    }
    return *this->library;
}

std::shared_ptr<Runtime::SharedLibrary> SharedModuleLibraryLoader::ShareSharedLibrary() const
{
    (void)this->GetSharedLibrary();
    return this->library;
}

} // namespace Kiv::System::Commons::Extensibility
