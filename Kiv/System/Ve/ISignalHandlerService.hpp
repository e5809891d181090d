#pragma once

#include <cstdint>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/IServiceObject.hpp"

namespace Kiv::System::Ve
{

// Turns the fatal processor faults of the process (SIGSEGV, SIGILL, SIGFPE)
// into a readable report that is handed to the caller's terminate callback.
class ISignalHandlerService : public virtual IServiceObject
{
public:
    using ThrowExceptionCallback = void (*)();
    // Gets the report of a fault and is expected to end the process. It runs
    // outside signal context, on a thread of the layer, while the faulting
    // thread waits; the process is ended in any case shortly after the fault.
    using TerminateCallback = void (*)(const Kiv::BasicString<char>& text);

    ~ISignalHandlerService() override = default;

    // Stores both callbacks for the whole process (a later call replaces them)
    // and installs the fault handlers. 0 on success, -1 when a handler could
    // not be installed.
    virtual std::int32_t Setup(ThrowExceptionCallback throwCallback, TerminateCallback terminateCallback) = 0;
};

} // namespace Kiv::System::Ve
