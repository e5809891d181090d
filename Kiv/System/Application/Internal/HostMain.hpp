#pragma once

#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"

namespace Kiv::System::Application::Internal
{

// The host main body: creates the AppDomain and the application, runs it,
// disposes it, starts the executable again when a restart was asked for, and
// returns the exit status (0 normal, 1 a failure, 2 a failed disposal after
// a normal run).
int HostMain(int argc, const char* const* argv, Commons::Diagnostics::Logging::LogLevel defaultLogLevel);

} // namespace Kiv::System::Application::Internal
