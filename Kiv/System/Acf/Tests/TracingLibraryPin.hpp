#pragma once

#include <dlfcn.h>

namespace Kiv::System::Acf::Tests
{

// The tracing library that the notification manager's tracepoints open keeps
// the one pointer to its own start-up allocation. In a program that loads
// component libraries it is closed at exit before the leak check runs, which
// then reports that allocation. Test programs keep it mapped for their run.
inline void PinTracingLibrary()
{
    if (void* tracing = ::dlopen("liblttng-ust-tracepoint.so.1", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
    {
        ::dlclose(tracing);
    }
}

} // namespace Kiv::System::Acf::Tests
