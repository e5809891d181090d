#pragma once

#include "Kiv/AppDomain.hpp"
#include "Kiv/BasicString.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Extensibility/ModuleLibraryBase.hpp"
#include "Kiv/System/Commons/Extensibility/SharedModuleLibraryLoader.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Runtime/SharedLibrary.hpp"

#include <memory>

namespace Kiv::System::Commons::Extensibility
{

// One plug-in file of module kind T. A host derives from it and names the
// function that plug-ins of its kind export:
//
//     class UpdaterLibrary : public SharedModuleLibrary<IUpdaterModule>
//     {
//         String GetModuleLibraryFactoryFunctionName() const override { return "CreateUpdaterModuleLibrary"; }
//     };
//
// The exported function is called with the process's AppDomain and returns
// the plug-in's ModuleLibraryBase<T>, which the plug-in owns. It lies in the
// plug-in's code, so it is forgotten before the file is unloaded (by a later
// Load, Unload or the destructor).
//
// Modules made with CreateModule keep a share of the library: the file stays
// loaded until the last of them is gone, also after Unload or the
// destructor, so a module never outlives its code. Used by one thread at a
// time; the modules may be released on any thread.
template <class T>
class SharedModuleLibrary
{
public:
    using ModuleLibrary = ModuleLibraryBase<T>;
    using FactoryFunction = ModuleLibrary* (*)(Kiv::AppDomain& appDomain);

    explicit SharedModuleLibrary(const String& path)
        : loader(path)
    {
    }

    virtual ~SharedModuleLibrary()
    {
        this->moduleLibrary = nullptr;
    }

    SharedModuleLibrary(const SharedModuleLibrary&) = delete;
    SharedModuleLibrary& operator=(const SharedModuleLibrary&) = delete;

    // The unmangled name of the function that plug-ins of kind T export.
    virtual String GetModuleLibraryFactoryFunctionName() const = 0;

    // InvalidOperationException "Could not get module library factory
    // function from '{0}'" when the library does not export it.
    FactoryFunction GetModuleLibraryFactoryFunction(const Runtime::SharedLibrary& library) const
    {
        void* address = library.GetFunctionAddress(this->GetModuleLibraryFactoryFunctionName());
        if (address == nullptr)
        {
            throw InvalidOperationException("Could not get module library factory function from '{0}'",
                                            this->loader.GetFileName());
        }
        return reinterpret_cast<FactoryFunction>(address);
    }

    // Loads the file (see SharedModuleLibraryLoader::Load) and, when it was
    // found, calls its factory function with the process's AppDomain (whose
    // absence raises the singleton error before anything is called).
    void Load()
    {
        this->moduleLibrary = nullptr;
        this->loader.Load();
        if (!this->loader.IsLoaded())
        {
            return;
        }
        const FactoryFunction function = this->GetModuleLibraryFactoryFunction(this->loader.GetSharedLibrary());
        Kiv::AppDomain& appDomain = Kiv::Singleton<Kiv::AppDomain>::GetInstance();
        this->moduleLibrary = function(appDomain);
    }

    // Forgets the plug-in's object, then drops the loader's share of the file.
    void Unload()
    {
        this->moduleLibrary = nullptr;
        this->loader.Unload();
    }

    const SharedModuleLibraryLoader& GetLoader() const noexcept
    {
        return this->loader;
    }

    // The plug-in's object; null while nothing is loaded.
    ModuleLibrary* GetModuleLibrary() const noexcept
    {
        return this->loader.IsLoaded() ? this->moduleLibrary : nullptr;
    }

    // A new module of that name that keeps the file loaded while it lives;
    // empty when the plug-in has no such module. InvalidOperationException
    // "The library '{0}' is not loaded." when nothing is loaded.
    std::shared_ptr<T> CreateModule(const String& moduleName) const
    {
        std::shared_ptr<Runtime::SharedLibrary> library = this->loader.ShareSharedLibrary();
        if (this->moduleLibrary == nullptr)
        {
            return std::shared_ptr<T>();
        }
        std::unique_ptr<T> module = this->moduleLibrary->GetModuleFactory().Create(moduleName);
        if (!module)
        {
            return std::shared_ptr<T>();
        }
        // The module goes first, then the share of its code.
        return std::shared_ptr<T>(module.release(), [library = std::move(library)](T* created) mutable {
            delete created;
            library.reset();
        });
    }

private:
    SharedModuleLibraryLoader loader;
    ModuleLibrary* moduleLibrary = nullptr;
};

} // namespace Kiv::System::Commons::Extensibility
