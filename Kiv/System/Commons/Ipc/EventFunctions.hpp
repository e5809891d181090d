#pragma once

#include <time.h>

#include <chrono>

#include "Kiv/BasicString.hpp"

namespace Kiv::System::Commons::Ipc
{

// The C library's text for an errno value (thread-safe; at most 63
// characters).
Kiv::BasicString<char> GetErrorString(int errorNumber);

// Splits a time point of the steady clock into the seconds and nanoseconds of
// a timespec, as the monotonic waits of the POSIX calls take it.
void ConvertToTimespec(const std::chrono::time_point<std::chrono::steady_clock, std::chrono::nanoseconds>& timePoint,
                       timespec& result);

} // namespace Kiv::System::Commons::Ipc
