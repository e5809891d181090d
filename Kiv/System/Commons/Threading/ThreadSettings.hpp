#pragma once

#include "Kiv/BasicString.hpp"

#include <cstdint>

namespace Kiv::System::Commons::Threading
{

// The settings every thread of the system is made with.
struct ThreadSettings
{
    // Empty: a name is made from the function that creates the thread.
    // Longer names are cut to 15 characters.
    Kiv::String Name;
    // 0 is time-sharing scheduling, anything else a real-time FIFO priority.
    std::uint32_t Priority = 0;
    // Bit i stands for CPU i; 0 leaves the affinity unset.
    std::uint32_t CpuAffinity = 0;
    // Bytes; 0 is the system's default.
    std::uint32_t StackSize = 0;
};

} // namespace Kiv::System::Commons::Threading
