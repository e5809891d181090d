#pragma once

#include <cstdint>
#include <string>

namespace Kiv::System::Rsc::Tests::RscTestProcess
{

// The command line of the test program RscTestProcess:
//   --name NAME        the process (application) name; required
//   --main             the main process: its server hosts the IPC broker
//   --port N           local TCP port: -1 for the main process's default, 0 (the default) for none
//   --settings PATH    the RSC settings document; empty (the default): the built-in defaults
//   --publish          publish the test services under "Kiv"
//   --check-local      after publishing, look the test service up twice in this process
//                      and print "local ok" or "local failed: <reason>" before "ready"
struct RscTestProcessOptions
{
    std::string name;
    bool mainProcess = false;
    std::int32_t port = 0;
    std::string settings;
    bool publish = false;
    bool checkLocal = false;

    // Fills options from argv[1..argc-1]; false with a one-line message for
    // the first argument it cannot take.
    static bool Parse(int argc, const char* const* argv, RscTestProcessOptions& options, std::string& error);
    static const char* Usage();
};

} // namespace Kiv::System::Rsc::Tests::RscTestProcess
