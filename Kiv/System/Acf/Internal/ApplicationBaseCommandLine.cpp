#include "Kiv/System/Acf/Internal/ApplicationBase.hpp"

#include "Kiv/System/Commons/Environment.hpp"

#include <boost/program_options/parsers.hpp>
#include <boost/program_options/value_semantic.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::System::Acf::Internal
{

namespace po = boost::program_options;

namespace
{

// A port as the command line gives it: decimal digits only, at most 65535. A
// sign is refused, so "-1" never wraps to 65535.
struct PortOption
{
    std::uint16_t value = 0;
};

void validate(boost::any& result, const std::vector<std::string>& values, PortOption*, int)
{
    po::validators::check_first_occurrence(result);
    const std::string& text = po::validators::get_single_string(values);
    std::uint32_t port = 0;
    const bool digitsOnly = !text.empty() && text.size() <= 5
        && text.find_first_not_of("0123456789") == std::string::npos;
    if (digitsOnly)
    {
        port = static_cast<std::uint32_t>(std::stoul(text));
    }
    if (!digitsOnly || port > 65535)
    {
        throw po::invalid_option_value(text);
    }
    result = PortOption{static_cast<std::uint16_t>(port)};
}

} // namespace

void ApplicationBase::BuildCommandLine()
{
    if (this->commandLineBuilt)
    {
        return;
    }
    this->optionsDescription.add_options()
        (applicationOptionName, po::value<String>(), applicationOptionDescription)
        (localTcpPortOptionName, po::value<std::int32_t>(), localTcpPortOptionDescription)
        (settingsOptionName, po::value<String>()->default_value(String(defaultSettings), defaultSettings),
            settingsOptionDescription)
        (configOptionName, po::value<String>()->default_value(String(defaultConfig), defaultConfig),
            configOptionDescription)
        (coreOptionName, po::value<std::int32_t>()->default_value(defaultCore), coreOptionDescription)
        (debugBreakOptionName, po::value<bool>()->default_value(false), debugBreakOptionDescription)
        (gatewayPortOptionName, po::value<PortOption>(), gatewayPortOptionDescription)
        (logLevelOptionName, po::value<String>(), logLevelOptionDescription)
        (singleProcessOptionName, po::value<bool>(), singleProcessOptionDescription)
        (kivVersionOptionName, kivVersionOptionDescription);
    this->BuildCommandLineInternal();
    this->commandLineBuilt = true;
}

void ApplicationBase::BuildCommandLineInternal()
{
}

void ApplicationBase::ParseCommandLine(int argc, const char* const* argv)
{
    if (this->commandLineParsed)
    {
        return;
    }
    po::store(po::parse_command_line(argc, argv, this->optionsDescription), this->parsedOptions);
    po::notify(this->parsedOptions);
    this->commandLineParsed = true;
}

void ApplicationBase::ProcessCommandline()
{
    const po::variables_map& options = this->parsedOptions;
    if (options.count(applicationOptionName) != 0)
    {
        this->name = options[applicationOptionName].as<String>();
    }
    if (options.count(localTcpPortOptionName) != 0)
    {
        this->localTcpPort = options[localTcpPortOptionName].as<std::int32_t>();
    }
    if (options.count(settingsOptionName) != 0)
    {
        this->settingsPath = options[settingsOptionName].as<String>();
    }
    if (options.count(configOptionName) != 0)
    {
        this->configPath = options[configOptionName].as<String>();
    }
    if (options.count(coreOptionName) != 0)
    {
        this->core = options[coreOptionName].as<std::int32_t>();
    }
    if (options.count(debugBreakOptionName) != 0)
    {
        this->debugBreak = options[debugBreakOptionName].as<bool>();
    }
    this->singleProcessGiven = options.count(singleProcessOptionName) != 0;
    if (this->singleProcessGiven)
    {
        this->singleProcess = options[singleProcessOptionName].as<bool>();
    }
    if (options.count(gatewayPortOptionName) != 0)
    {
        const String port = String::Format("{}", options[gatewayPortOptionName].as<PortOption>().value);
        Commons::Environment::Data::GetInstance().AddDefaultVariable(gatewayPortVariableName, port);
    }
}

void ApplicationBase::ApplyCommandlineSettings()
{
    if (this->singleProcessGiven)
    {
        this->acfSettings.GetProcessSettings().SetSingleProcess(this->singleProcess);
    }
}

} // namespace Kiv::System::Acf::Internal
