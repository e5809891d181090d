#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Kiv::System::Commons::Extensibility
{

// The named module factories of one plug-in, in the order of registration.
// Used by one thread at a time.
template <class T>
class ModuleFactory
{
public:
    using FactoryFunction = std::function<std::unique_ptr<T>()>;

    ModuleFactory() = default;
    virtual ~ModuleFactory() = default;

    // Refuses, with ArgumentException and the list unchanged, an empty name,
    // an empty function and a name registered already (byte-wise equal).
    void AddFactoryFunction(const String& moduleName, FactoryFunction function)
    {
        if (moduleName.empty())
        {
            throw ArgumentException::Create("moduleName", moduleName, "Invalid module name");
        }
        if (!function)
        {
            throw ArgumentException::Create("function", static_cast<const void*>(nullptr), "Invalid factory function.");
        }
        for (const auto& entry : this->entries)
        {
            if (entry.first == moduleName)
            {
                throw ArgumentException::Create("moduleName", moduleName, "Duplicate module name");
            }
        }
        this->entries.emplace_back(moduleName, std::move(function));
    }

    // A new module from the first factory of that name; empty when there is
    // none. The module's code lies in the plug-in: see
    // SharedModuleLibrary<T>::CreateModule for a module that keeps it loaded.
    std::unique_ptr<T> Create(const String& moduleName) const
    {
        for (const auto& entry : this->entries)
        {
            if (entry.first == moduleName)
            {
                return entry.second();
            }
        }
        return std::unique_ptr<T>();
    }

    std::vector<String> GetModuleNames() const
    {
        std::vector<String> names;
        for (const auto& entry : this->entries)
        {
            names.push_back(entry.first);
        }
        return names;
    }

private:
    std::vector<std::pair<String, FactoryFunction>> entries;
};

} // namespace Kiv::System::Commons::Extensibility
