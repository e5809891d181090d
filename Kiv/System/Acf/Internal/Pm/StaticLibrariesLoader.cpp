#include "Kiv/System/Acf/Internal/Pm/StaticLibrariesLoader.hpp"

#include "Kiv/AppDomain.hpp"
#include "Kiv/Singleton.hpp"

namespace Kiv::System::Acf::Internal::Pm
{

void StaticLibrariesLoader::RegisterLibrary(LibraryMainFunction libraryMain)
{
    GetRegisteredLibararies().push_back(libraryMain);
}

StaticLibrariesLoader::LibraryMainFunctions& StaticLibrariesLoader::GetRegisteredLibararies()
{
    static LibraryMainFunctions registry;
    return registry;
}

std::list<LoadedLibrary> StaticLibrariesLoader::LoadLibraries()
{
    std::list<LoadedLibrary> result;
    for (LibraryMainFunction libraryMain : GetRegisteredLibararies())
    {
        LoadedLibrary record;
        record.library = &libraryMain(Singleton<AppDomain>::GetInstance());
        result.push_back(std::move(record));
    }
    return result;
}

void StaticLibrariesLoader::UnloadLibraries(std::list<LoadedLibrary>& /*libraries*/)
{
}

} // namespace Kiv::System::Acf::Internal::Pm
