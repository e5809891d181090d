#pragma once

#include <cstdint>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/IProcessService.hpp"
#include "Kiv/System/Ve/Internal/ServiceObjectBase.hpp"

namespace Kiv::System::Ve::Internal
{

// The process object's base, and what the calling process asks about itself.
class ProcessServiceBase : public IProcessService, public ServiceObjectBase
{
public:
    // The link through which a process finds its own executable.
    static constexpr const char* CurrentExecutableLink = "/proc/self/exe";

    ProcessServiceBase(const Kiv::BasicString<char>& name, ServiceType serviceType, bool isRegistered = true)
        : ServiceObjectBase(name, serviceType, isRegistered)
    {
    }
    ~ProcessServiceBase() override = default;

    // Puts the calling process on the normal time-sharing policy and, for a
    // core of 1 or more, binds it to CPU core - 1. 0 on success, -1 on
    // failure.
    static std::int32_t SetupCurrentProcess(std::int32_t core);
    // The full path of the running executable; the empty String when it
    // cannot be read.
    static Kiv::BasicString<char> GetCurrentName(const Kiv::BasicString<char>& executableLink = CurrentExecutableLink);
};

} // namespace Kiv::System::Ve::Internal
