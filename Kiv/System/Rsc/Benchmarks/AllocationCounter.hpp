#pragma once

#include <cstdint>

namespace Kiv::System::Rsc::Benchmarks
{

// Allocations through the global operator new (every form) since the program
// started. The benchmark program replaces the global allocation operators to
// count them; nothing outside this program is affected.
std::uint64_t GetAllocationCount() noexcept;

} // namespace Kiv::System::Rsc::Benchmarks
