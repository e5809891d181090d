#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/IServiceObject.hpp"

namespace Kiv::System::Ve
{

// One shared library loaded into the process, its symbols resolved at once and
// visible to libraries loaded later, its loadable segments locked into
// memory until it is unloaded.
class ISharedLibraryService : public virtual IServiceObject
{
public:
    ~ISharedLibraryService() override = default;

    // Backslashes in the path count as slashes. Throws VeException when the
    // library cannot be loaded.
    virtual void Load(const Kiv::BasicString<char>& path) = 0;
    // Does nothing when no library is loaded.
    virtual void Unload() = 0;
    // Null when no library is loaded or it has no such symbol.
    virtual void* GetFunctionAddress(const Kiv::BasicString<char>& name) const = 0;
};

} // namespace Kiv::System::Ve
