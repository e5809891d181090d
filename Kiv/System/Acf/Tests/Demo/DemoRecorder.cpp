#include "Kiv/System/Acf/Tests/Demo/DemoRecorder.hpp"

#include "Kiv/System/Commons/Environment.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"

#include <fstream>
#include <sstream>
#include <string>

namespace Kiv::System::Acf::Tests::Demo
{

using Commons::Io::Path;

namespace
{

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
    {
        return std::string();
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

DemoRecorder::DemoRecorder(const String& componentName) : componentName(componentName)
{
    String value;
    if (Commons::Environment::GetVariableValue("KIV_ACF_DEMO_DIR", value))
    {
        this->recordDir = value;
    }
}

void DemoRecorder::LoadSettings(const String& settingsPath)
{
    std::ifstream file(settingsPath.c_str());
    std::string line;
    while (std::getline(file, line))
    {
        const auto equals = line.find('=');
        if (equals == std::string::npos)
        {
            continue;
        }
        const std::string key = Trim(line.substr(0, equals));
        const std::string value = Trim(line.substr(equals + 1));
        if (key == "recordDir")
        {
            this->recordDir = String(value);
        }
        else if (key == "failPhase")
        {
            this->failPhase = String(value);
        }
        else if (key == "subscribeStateNotification")
        {
            this->subscribeStateNotification = value == "true";
        }
    }
}

void DemoRecorder::Record(const char* line) const
{
    if (this->recordDir.IsEmpty())
    {
        return;
    }
    std::ofstream file(Path::Combine(this->recordDir, this->componentName + ".record").c_str(), std::ios::app);
    file << line << '\n';
    file.flush();
}

void DemoRecorder::Enter(const char* phase)
{
    this->Record(phase);
    if (this->IsFailRequested(phase))
    {
        throw Commons::InvalidOperationException(
            "Demo component '{0}' failed in {1} as requested.", this->componentName, phase);
    }
}

bool DemoRecorder::IsFailRequested(const char* phase) const
{
    if (this->failPhase == phase)
    {
        return true;
    }
    if (this->recordDir.IsEmpty())
    {
        return false;
    }
    std::ifstream file(Path::Combine(this->recordDir, this->componentName + ".fail").c_str());
    std::string requested;
    return (file >> requested) && requested == phase;
}

} // namespace Kiv::System::Acf::Tests::Demo
