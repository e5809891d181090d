#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace Kiv::System::Commons::Diagnostics::Tests
{

// Whether the trace controller's delay timer thread is there: from the start
// of a trigger's timer to the end of its run. Read from the kernel's thread
// list, so the tests see the thread itself, not the controller's idea of it.
inline bool DelayTimerThreadExists()
{
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
    {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name == "timer_StoreSess")
        {
            return true;
        }
    }
    return false;
}

} // namespace Kiv::System::Commons::Diagnostics::Tests
