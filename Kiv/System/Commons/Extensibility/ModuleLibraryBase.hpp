#pragma once

#include "Kiv/System/Commons/Extensibility/ModuleFactory.hpp"

namespace Kiv::System::Commons::Extensibility
{

// The object that a plug-in's exported factory function returns; the plug-in
// owns it. It offers the plug-in's modules of interface T by name.
template <class T>
class ModuleLibraryBase
{
public:
    ModuleLibraryBase() = default;
    virtual ~ModuleLibraryBase() = default;

    ModuleLibraryBase(const ModuleLibraryBase&) = delete;
    ModuleLibraryBase& operator=(const ModuleLibraryBase&) = delete;

    ModuleFactory<T>& GetModuleFactory() noexcept
    {
        return this->moduleFactory;
    }

    const ModuleFactory<T>& GetModuleFactory() const noexcept
    {
        return this->moduleFactory;
    }

protected:
    ModuleFactory<T> moduleFactory;
};

} // namespace Kiv::System::Commons::Extensibility
