// SystemInfo: prints the components of the running system, as its system
// manager reports them over the public service
// "Kiv.System.Acf.Services.ISystemManagerService" (GetComponentInfos).
//
//     SystemInfo [--settings=<Rsc.settings>]
//
// The RSC settings name the broker of the system (its IPC name and TCP port);
// without them the system's defaults apply. The client connects over the local
// IPC endpoint as a process of its own ("SystemInfo-<pid>"). Exit status 0
// with the table on standard output; 1 with a message on standard error when
// the system cannot be reached; 2 for a bad command line.
#include "Kiv/AppDomain.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Acf/Services/ISystemManagerService.hpp"
#include "Kiv/System/Acf/Services/SystemManagerServiceProxyFactory.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Environment.hpp"
#include "Kiv/System/Rsc/RscManager.hpp"
#include "Kiv/System/Rsc/ServiceManager.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <iomanip>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Kiv::System::Acf::Services::ComponentInfo;
using Kiv::System::Acf::Services::ISystemManagerService;
using Kiv::System::Acf::Services::SystemManagerServiceProxyFactory;
using Kiv::System::Commons::Environment;
using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
using Kiv::System::Commons::Diagnostics::Logging::LogManager;

// The framework of this small process, torn down in reverse on every way out.
class ClientScope
{
public:
    explicit ClientScope(const std::string& settingsPath)
    {
        Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
        Environment::Setup();
        // Only errors of the client's own framework reach the terminal.
        LogManager::Create(LogLevel::Error, nullptr, true, nullptr);
        Kiv::System::Rsc::RscManager::CreateInstance(
            Kiv::String("SystemInfo-" + std::to_string(::getpid())), 0, Kiv::String(settingsPath), false);
    }
    ~ClientScope()
    {
        if (Kiv::System::Rsc::RscManager::IsCreated())
        {
            Kiv::System::Rsc::RscManager::DisposeInstance();
        }
        LogManager::Dispose();
        Environment::Dispose();
        Kiv::Singleton<Kiv::AppDomain>::DisposeInstance();
    }
    ClientScope(const ClientScope&) = delete;
    ClientScope& operator=(const ClientScope&) = delete;
};

void PrintTable(const std::vector<ComponentInfo>& infos)
{
    const std::vector<std::string> headers = {"Name", "Type", "Library", "Start order", "Required", "Enabled"};
    std::vector<std::vector<std::string>> rows;
    for (const ComponentInfo& info : infos)
    {
        rows.push_back({info.componentName.ToString().GetStdString(), info.componentType.ToString().GetStdString(),
            info.libraryName.ToString().GetStdString(), std::to_string(info.startOrder),
            info.isRequired ? "yes" : "no", info.isEnabled ? "yes" : "no"});
    }
    std::vector<std::size_t> widths;
    for (const std::string& header : headers)
    {
        widths.push_back(header.size());
    }
    for (const auto& row : rows)
    {
        for (std::size_t column = 0; column < row.size(); ++column)
        {
            widths[column] = std::max(widths[column], row[column].size());
        }
    }
    const auto print = [&widths](const std::vector<std::string>& cells) {
        for (std::size_t column = 0; column + 1 < cells.size(); ++column)
        {
            std::cout << std::left << std::setw(static_cast<int>(widths[column])) << cells[column] << "  ";
        }
        std::cout << cells.back() << "\n";
    };
    print(headers);
    std::vector<std::string> rule;
    for (const std::size_t width : widths)
    {
        rule.emplace_back(width, '-');
    }
    print(rule);
    for (const auto& row : rows)
    {
        print(row);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string settingsPath;
    for (int index = 1; index < argc; ++index)
    {
        const std::string argument = argv[index];
        if (argument.rfind("--settings=", 0) == 0)
        {
            settingsPath = argument.substr(std::strlen("--settings="));
        }
        else
        {
            std::cerr << "Usage: SystemInfo [--settings=<Rsc.settings>]" << std::endl;
            return 2;
        }
    }
    try
    {
        ClientScope scope(settingsPath);
        std::shared_ptr<ISystemManagerService> systemManager;
        if (!Kiv::System::Rsc::ServiceManager::TryGetService<ISystemManagerService, SystemManagerServiceProxyFactory>(
                "Kiv", systemManager))
        {
            std::cerr << "SystemInfo: no system manager found; is the system running?" << std::endl;
            return 1;
        }
        const std::vector<ComponentInfo> infos = systemManager->GetComponentInfos();
        systemManager.reset();
        PrintTable(infos);
        return 0;
    }
    catch (const Kiv::Exception& e)
    {
        std::cerr << "SystemInfo: " << e.ToString() << std::endl;
    }
    catch (const std::exception& e)
    {
        std::cerr << "SystemInfo: " << e.what() << std::endl;
    }
    return 1;
}
