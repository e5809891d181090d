#include "Kiv/System/Nm/Tests/NmTestProcess/NmTestProcessOptions.hpp"

#include <charconv>
#include <string_view>

namespace Kiv::System::Nm::Tests::NmTestProcess
{

namespace
{

// Decimal digits only: a sign or anything after the number is refused.
template <class T>
bool ParseNumber(std::string_view text, T minimum, T maximum, T& result)
{
    long long value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc() || end != text.data() + text.size() || value < static_cast<long long>(minimum) ||
        value > static_cast<long long>(maximum))
    {
        return false;
    }
    result = static_cast<T>(value);
    return true;
}

} // namespace

bool NmTestProcessOptions::Parse(int argc, const char* const* argv, NmTestProcessOptions& options, std::string& error)
{
    for (int index = 1; index < argc; ++index)
    {
        const std::string_view argument(argv[index]);
        const bool hasValue = index + 1 < argc;
        bool valid = true;
        if (argument == "--main")
        {
            options.mainProcess = true;
        }
        else if (argument == "--no-dispatching")
        {
            options.noDispatching = true;
        }
        else if (argument == "--stamp")
        {
            options.stamp = true;
        }
        else if (argument == "--non-blocking")
        {
            options.nonBlocking = true;
        }
        else if (argument == "--name" && hasValue)
        {
            options.name = argv[++index];
        }
        else if (argument == "--settings" && hasValue)
        {
            options.settings = argv[++index];
        }
        else if (argument == "--nm-settings" && hasValue)
        {
            options.nmSettings = argv[++index];
        }
        else if (argument == "--subscribe" && hasValue)
        {
            options.subscriptions.emplace_back(argv[++index]);
        }
        else if (argument == "--send" && hasValue)
        {
            options.send = argv[++index];
        }
        else if (argument == "--text" && hasValue)
        {
            options.text = argv[++index];
        }
        else if (argument == "--port" && hasValue)
        {
            valid = ParseNumber<std::int32_t>(argv[++index], -1, 65535, options.port);
        }
        else if (argument == "--count" && hasValue)
        {
            valid = ParseNumber<std::uint32_t>(argv[++index], 0, 10000000, options.count);
        }
        else if (argument == "--slow-ms" && hasValue)
        {
            valid = ParseNumber<std::uint32_t>(argv[++index], 0, 60000, options.slowMilliseconds);
        }
        else if (argument == "--severity" && hasValue)
        {
            valid = ParseNumber<std::uint8_t>(argv[++index], 0, 6, options.severity);
        }
        else
        {
            error = std::string("unknown argument or missing value: ") + std::string(argument);
            return false;
        }
        if (!valid)
        {
            error = std::string("value out of range for ") + std::string(argument) + ": " + argv[index];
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

const char* NmTestProcessOptions::Usage()
{
    return "usage: NmTestProcess --name NAME [--main] [--port N] [--settings PATH] [--nm-settings PATH]\n"
           "       [--no-dispatching] [--subscribe NAME]... [--slow-ms N] [--stamp]\n"
           "       [--send NAME [--count N] [--text TEXT] [--severity N] [--non-blocking]]\n";
}

} // namespace Kiv::System::Nm::Tests::NmTestProcess
