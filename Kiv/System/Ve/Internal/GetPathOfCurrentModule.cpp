#include "Kiv/System/Ve/Internal/GetPathOfCurrentModule.hpp"

#include <dlfcn.h>

namespace Kiv::System::Ve::Internal
{

Kiv::BasicString<char> GetPathOfCurrentModule()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&GetPathOfCurrentModule), &info) == 0 || info.dli_fname == nullptr)
    {
        return Kiv::BasicString<char>();
    }
    return Kiv::BasicString<char>(info.dli_fname);
}

} // namespace Kiv::System::Ve::Internal
