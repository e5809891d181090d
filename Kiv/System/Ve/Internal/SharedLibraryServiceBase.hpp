#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/ISharedLibraryService.hpp"
#include "Kiv/System/Ve/Internal/ServiceObjectBase.hpp"

namespace Kiv::System::Ve::Internal
{

class SharedLibraryServiceBase : public ISharedLibraryService, public ServiceObjectBase
{
public:
    SharedLibraryServiceBase(const Kiv::BasicString<char>& name, ServiceType serviceType, bool isRegistered = true)
        : ServiceObjectBase(name, serviceType, isRegistered)
    {
    }
    ~SharedLibraryServiceBase() override = default;

    // The path under which the operating-system layer's own library file was
    // loaded; the system's other libraries lie beside it.
    static Kiv::BasicString<char> GetPathOfVeLibrary();
};

} // namespace Kiv::System::Ve::Internal
