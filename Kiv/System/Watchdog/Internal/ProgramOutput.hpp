#pragma once

#include "Kiv/BasicString.hpp"

#include <string>
#include <vector>

namespace Kiv::System::Watchdog::Internal
{

// Runs a program with an argument vector (no shell) and reads the first line
// it prints, at most limit bytes. Returns 0 when the program could be run and
// waited for, else the errno value; line is empty when it printed nothing.
int RunProgramAndReadFirstLine(const Kiv::BasicString<char>& program, const std::vector<std::string>& arguments,
    std::size_t limit, std::string& line);

} // namespace Kiv::System::Watchdog::Internal
