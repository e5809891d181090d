#include "Kiv/Hardware/Commons/Internal/ModuleLibraryManager.hpp"

#include "Kiv/Hardware/Commons/Internal/ModuleLibraryNameBuilder.hpp"
#include "Kiv/Hardware/Commons/Internal/ModuleLibraryProbingNames.hpp"
#include "Kiv/Hardware/Commons/Modules/HardwareModuleExtendedData.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"
#include "Kiv/System/Commons/Runtime/SharedLibrary.hpp"

#include <exception>

namespace Kiv::Hardware::Commons::Internal
{

using System::Commons::ArgumentException;
using System::Commons::ArgumentNullException;
using System::Commons::InvalidOperationException;
using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;

ModuleLibraryManager::ModuleLibraryManager(const String& componentTitle) : ModuleLibraryManager(componentTitle, String())
{
}

ModuleLibraryManager::ModuleLibraryManager(const String& componentTitle, const String& librariesDirectory)
    : componentTitle(componentTitle), librariesDirectory(librariesDirectory)
{
}

ModuleLibraryManager::~ModuleLibraryManager()
{
    try
    {
        // The loaders unload in their destructors too, but quietly: this way a
        // failure is at least logged.
        for (auto library = this->libraries.rbegin(); library != this->libraries.rend(); ++library)
        {
            try
            {
                (*library)->Unload();
            }
            catch (const std::exception& e)
            {
                LogFormat(log, LogLevel::Error, "Could not unload hardware module library '{0}': {1}",
                    (*library)->GetLoader().GetFileName(), e.what());
            }
        }
        this->libraries.clear();
    }
    catch (...)
    {
        // Nothing may leave a destructor; logging itself failed.
    }
}

void ModuleLibraryManager::LoadRequiredLibraries(const std::vector<String>& libraryNames)
{
    this->LoadLibraries(libraryNames, true);
}

void ModuleLibraryManager::LoadLibrariesProbedLibraries(const String& deviceName, const String& platformName)
{
    this->LoadLibraries(this->GetProbeLibraryNames(deviceName, platformName), false);
}

std::vector<String> ModuleLibraryManager::GetProbeLibraryNames(const String& deviceName, const String& platformName) const
{
    const ModuleLibraryProbingNames names = ModuleLibraryProbingNames::Create(this->componentTitle, deviceName, platformName);
    return ModuleLibraryNameBuilder(names).GetLibraryNames();
}

String ModuleLibraryManager::GetFullPath(const String& libraryName) const
{
    const String directory = this->librariesDirectory.empty()
        ? System::Commons::Runtime::SharedLibrary::GetKivLibrariesDirectory()
        : this->librariesDirectory;
    return System::Commons::Io::Path::Combine(directory, libraryName);
}

void ModuleLibraryManager::LoadLibraries(const std::vector<String>& libraryNames, bool required)
{
    for (const String& name : libraryNames)
    {
        if (this->IsLibraryAlreadLoaded(name))
        {
            continue;
        }
        const String fullPath = this->GetFullPath(name);
        LogFormat(log, LogLevel::Debug, "Trying to load hardware module library '{0}' from '{1}'", name, fullPath);
        std::unique_ptr<SharedModuleLibrary> library = this->LoadLibrary(fullPath);
        if (library)
        {
            this->AddLibrary(std::move(library));
        }
        else if (required)
        {
            throw InvalidOperationException("Could not load required library '{0}'", name);
        }
    }
}

std::unique_ptr<SharedModuleLibrary> ModuleLibraryManager::LoadLibrary(const String& fullPath) const
{
    auto library = std::make_unique<SharedModuleLibrary>(fullPath);
    if (!library->GetLoader().Exists())
    {
        return nullptr;
    }
    LogFormat(log, LogLevel::Debug, "Loading hardware module library '{0}'", library->GetLoader().GetFileName());
    // A failing step destroys the object, which unloads the file again.
    library->Load();
    if (!library->GetLoader().IsLoaded())
    {
        return nullptr;
    }
    LogFormat(log, LogLevel::Trace, "Loaded hardware module library '{0}'", library->GetLoader().GetFileName());
    return library;
}

void ModuleLibraryManager::AddLibrary(std::unique_ptr<SharedModuleLibrary> library)
{
    if (!library)
    {
        throw ArgumentNullException(ArgumentNullException::defaultMessage, "library");
    }
    this->libraries.push_back(std::move(library));
}

SharedModuleLibrary* ModuleLibraryManager::FindLibraryByName(const String& libraryName) const
{
    for (const auto& library : this->libraries)
    {
        if (library->GetLoader().GetFileName() == libraryName)
        {
            return library.get();
        }
    }
    return nullptr;
}

bool ModuleLibraryManager::IsLibraryAlreadLoaded(const String& libraryName) const
{
    return this->FindLibraryByName(libraryName) != nullptr;
}

SharedModuleLibrary& ModuleLibraryManager::GetLibraryByName(const String& libraryName) const
{
    SharedModuleLibrary* library = this->FindLibraryByName(libraryName);
    if (library == nullptr)
    {
        throw InvalidOperationException("Could not find a loaded library with path '{0}'", libraryName);
    }
    return *library;
}

ModuleLibraryManager::ModulePtr ModuleLibraryManager::CreateModuleFromAnyLibrary(const String& moduleName) const
{
    for (const auto& library : this->libraries)
    {
        if (ModulePtr module = this->CreateModuleFromLibrary(library.get(), moduleName))
        {
            return module;
        }
    }
    return nullptr;
}

ModuleLibraryManager::ModulePtr ModuleLibraryManager::CreateModuleFromSpecificLibrary(
    const String& moduleName, const String& libraryName) const
{
    return this->CreateModuleFromLibrary(&this->GetLibraryByName(libraryName), moduleName);
}

ModuleLibraryManager::ModulePtr ModuleLibraryManager::CreateModuleFromLibrary(
    const SharedModuleLibrary* library, const String& moduleName) const
{
    if (library == nullptr)
    {
        throw ArgumentNullException("library");
    }
    if (library->GetModuleLibrary() == nullptr)
    {
        return nullptr;
    }
    ModulePtr module = library->CreateModule(moduleName);
    if (!module)
    {
        return nullptr;
    }
    this->SetPointerToLibrary(*module, *library);
    return module;
}

void ModuleLibraryManager::SetPointerToLibrary(Modules::IHardwareModule& module, const SharedModuleLibrary& library) const
{
    auto* extendedData = dynamic_cast<Modules::HardwareModuleExtendedData*>(&module);
    if (extendedData == nullptr)
    {
        throw ArgumentException("IHardwareModule does not implement HardwareModuleExtendedData");
    }
    extendedData->SetLibraryPointer(&library);
}

void ModuleLibraryManager::Dispose()
{
    std::exception_ptr firstFailure;
    for (auto library = this->libraries.rbegin(); library != this->libraries.rend(); ++library)
    {
        const String fileName = (*library)->GetLoader().GetFileName();
        LogFormat(log, LogLevel::Debug, "Unloading hardware module library '{0}'", fileName);
        try
        {
            (*library)->Unload();
            LogFormat(log, LogLevel::Trace, "Unloaded hardware module library '{0}'", fileName);
        }
        catch (...)
        {
            // The others are unloaded all the same; the first failure is raised.
            if (!firstFailure)
            {
                firstFailure = std::current_exception();
            }
        }
    }
    this->libraries.clear();
    if (firstFailure)
    {
        std::rethrow_exception(firstFailure);
    }
}

} // namespace Kiv::Hardware::Commons::Internal
