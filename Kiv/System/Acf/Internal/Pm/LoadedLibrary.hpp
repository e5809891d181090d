#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Acf/Internal/Pm/ShadowCopy.hpp"
#include "Kiv/System/Commons/Runtime/SharedLibrary.hpp"

#include <cstdint>
#include <memory>

namespace Kiv::System::Acf
{
class ILibrary;
}

namespace Kiv::System::Acf::Internal::Pm
{

// One loaded component library: the file opened (empty for a library linked
// into the program), the library object its entry returned (not owned; none
// when the file exports no entry), the open file (none for a static library),
// the process manager's load count and the shadow copy made for the load.
// Destroying a record closes a file still open; the copied files stay.
class LoadedLibrary
{
public:
    LoadedLibrary() = default;
    LoadedLibrary(LoadedLibrary&&) = default;
    LoadedLibrary& operator=(LoadedLibrary&&) = default;
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
    virtual ~LoadedLibrary() = default;

    String path;
    ILibrary* library = nullptr;
    std::unique_ptr<Commons::Runtime::SharedLibrary> sharedLibrary;
    std::int32_t loadCount = 0;
    std::unique_ptr<ShadowCopy> shadowCopy;
};

} // namespace Kiv::System::Acf::Internal::Pm
