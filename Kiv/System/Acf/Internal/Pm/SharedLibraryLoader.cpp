#include "Kiv/System/Acf/Internal/Pm/SharedLibraryLoader.hpp"

#include "Kiv/AppDomain.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Acf/ILibrary.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <dlfcn.h>

namespace Kiv::System::Acf::Internal::Pm
{

using Commons::InvalidOperationException;
using Commons::Runtime::SharedLibrary;

namespace
{

using LibraryMainFunction = ILibrary& (*)(AppDomain&);

// Marks the opened library as never to be unmapped (the loader's nodelete
// flag): its later dlclose only drops the handle. Objects built by the
// library's code (a singleton left in the AppDomain, its library object,
// function statics) are destroyed at process exit, after the process manager
// has closed the library.
void KeepMapped(const String& path)
{
    const String converted = path.Replace("\\", "/");
    void* handle = ::dlopen(converted.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    if (handle != nullptr)
    {
        ::dlclose(handle);
    }
}

} // namespace

String SharedLibraryLoader::ProbeLibraryName(const String& libraryName)
{
    String path;
    if (!SharedLibrary::ProbeLibrary(libraryName, path))
    {
        throw InvalidOperationException("Library '{0}' does not exist.", path);
    }
    return path;
}

std::vector<String> SharedLibraryLoader::ProbeLibraryNames(const std::vector<String>& libraryNames)
{
    std::vector<String> result;
    result.reserve(libraryNames.size());
    for (const String& name : libraryNames)
    {
        result.push_back(ProbeLibraryName(name));
    }
    return result;
}

LoadedLibrary SharedLibraryLoader::Load(
    const String& libraryName, bool shadowCopy, const std::vector<String>& dependencies)
{
    LoadedLibrary record;
    record.path = ProbeLibraryName(libraryName);
    if (shadowCopy)
    {
        const std::vector<String> probedDependencies = ProbeLibraryNames(dependencies);
        record.shadowCopy = std::make_unique<ShadowCopy>(record.path, probedDependencies);
        record.shadowCopy->Copy();
        record.path = record.shadowCopy->GetDestinationLibraryPath();
    }

    record.sharedLibrary = std::make_unique<SharedLibrary>();
    record.sharedLibrary->Load(record.path);
    try
    {
        auto entry = reinterpret_cast<LibraryMainFunction>(record.sharedLibrary->GetFunctionAddress(dlMainEntryName));
        if (entry == nullptr && record.sharedLibrary->GetFunctionAddress(dlMainEntryNameObsolete) != nullptr)
        {
            throw InvalidOperationException(
                "Library '{0}' has SDK version 1.x and is not supported any more", record.path);
        }
        KeepMapped(record.path);
        if (entry != nullptr)
        {
            record.library = &entry(Singleton<AppDomain>::GetInstance());
        }
    }
    catch (...)
    {
        // The file is closed again; the shadow directory and its files stay.
        try
        {
            record.sharedLibrary->Unload();
        }
        catch (...)
        {
        }
        throw;
    }
    return record;
}

void SharedLibraryLoader::Unload(LoadedLibrary& loadedLibrary)
{
    if (loadedLibrary.sharedLibrary != nullptr)
    {
        loadedLibrary.sharedLibrary->Unload();
        if (loadedLibrary.shadowCopy != nullptr)
        {
            loadedLibrary.shadowCopy->Delete();
        }
    }
}

} // namespace Kiv::System::Acf::Internal::Pm
