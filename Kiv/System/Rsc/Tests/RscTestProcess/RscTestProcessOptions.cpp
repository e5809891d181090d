#include "Kiv/System/Rsc/Tests/RscTestProcess/RscTestProcessOptions.hpp"

#include <charconv>
#include <string_view>

namespace Kiv::System::Rsc::Tests::RscTestProcess
{

namespace
{

bool ParsePort(std::string_view text, std::int32_t& port)
{
    std::int32_t value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc() || end != text.data() + text.size() || value < -1 || value > 65535)
    {
        return false;
    }
    port = value;
    return true;
}

} // namespace

bool RscTestProcessOptions::Parse(int argc, const char* const* argv, RscTestProcessOptions& options, std::string& error)
{
    for (int index = 1; index < argc; ++index)
    {
        const std::string_view argument(argv[index]);
        const bool hasValue = index + 1 < argc;
        if (argument == "--main")
        {
            options.mainProcess = true;
        }
        else if (argument == "--publish")
        {
            options.publish = true;
        }
        else if (argument == "--check-local")
        {
            options.checkLocal = true;
        }
        else if (argument == "--name" && hasValue)
        {
            options.name = argv[++index];
        }
        else if (argument == "--settings" && hasValue)
        {
            options.settings = argv[++index];
        }
        else if (argument == "--port" && hasValue)
        {
            if (!ParsePort(argv[++index], options.port))
            {
                error = std::string("not a port (-1 to 65535): ") + argv[index];
                return false;
            }
        }
        else
        {
            error = std::string("unknown argument or missing value: ") + std::string(argument);
            return false;
        }
    }
    if (options.name.empty())
    {
        error = "--name is required";
        return false;
    }
    return true;
}

const char* RscTestProcessOptions::Usage()
{
    return "usage: RscTestProcess --name NAME [--main] [--port N] [--settings PATH] [--publish] [--check-local]\n";
}

} // namespace Kiv::System::Rsc::Tests::RscTestProcess
