#pragma once

#include "Tools/overlaycrypt/CryptWrapper.hpp"
#include "Tools/overlaycrypt/IVolumeActivator.hpp"
#include "Tools/overlaycrypt/TokenHelpers.hpp"

#include <iostream>
#include <string>

namespace Tools::overlaycrypt {

// What a run takes from its surroundings besides the command line.
struct ToolEnvironment
{
    std::string versionFile = DefaultTpmVersionFile;
    IVolumeActivator* activator = nullptr; // null: the device mapper
    CryptSettings settings;
    std::istream* input = &std::cin;
    std::ostream* output = &std::cout;
    std::ostream* errors = &std::cerr;
};

// One run of the tool: its exit status. Logging is set up by the caller.
int RunOverlaycrypt(int argc, const char* const argv[], const ToolEnvironment& environment);

} // namespace Tools::overlaycrypt
