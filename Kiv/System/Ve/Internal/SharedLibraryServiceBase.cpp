#include "Kiv/System/Ve/Internal/SharedLibraryServiceBase.hpp"

#include "Kiv/System/Ve/Internal/GetPathOfCurrentModule.hpp"

namespace Kiv::System::Ve::Internal
{

Kiv::BasicString<char> SharedLibraryServiceBase::GetPathOfVeLibrary()
{
    return GetPathOfCurrentModule();
}

} // namespace Kiv::System::Ve::Internal
