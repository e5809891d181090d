#pragma once

#include <atomic>

#include "Kiv/System/Commons/Runtime/SharedLibrary.hpp"

namespace Kiv::System::Commons::Diagnostics
{

// The holder of the internal tracepoint provider library (held as
// Kiv::Singleton<TraceControllerInternal>). Loading the library makes its
// tracepoints known to LTTng; it is unloaded only while no trace session of
// the process's TraceController is enabled.
class TraceControllerInternal
{
public:
    static constexpr const char* tracepointLibraryPath =
        "$KIV_PATH_BINARY_DIR$/libKiv.System.Commons.TracepointInternalLib.so";

    // Raises the singleton errors of the application domain without a service
    // factory.
    TraceControllerInternal() = default;

    TraceControllerInternal(const TraceControllerInternal&) = delete;
    TraceControllerInternal& operator=(const TraceControllerInternal&) = delete;

    // InvalidConfigException when the path cannot be resolved,
    // InvalidOperationException when the library is loaded already; the
    // loader's error when it cannot be loaded.
    void LoadTracepointLibrary();
    // Needs the TraceController singleton (Kiv::Exception without it); raises
    // InvalidOperationException, keeping the library, while one of its
    // sessions is enabled.
    void UnloadTracepointLibrary();

private:
    Runtime::SharedLibrary tracepointLibrary;
    std::atomic<bool> providerLoaded{false};
};

} // namespace Kiv::System::Commons::Diagnostics
