#include "Kiv/System/Acf/Internal/DefaultLibraryManager.hpp"

#include "Kiv/System/Acf/Internal/Pm/ProcessManager.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Log.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Io/Path.hpp"

#include <exception>
#include <iostream>

namespace Kiv::System::Acf::Internal
{

using Commons::Diagnostics::Logging::LogFormat;
using Commons::Diagnostics::Logging::LogLevel;
using Commons::Diagnostics::Logging::LogManager;
using Commons::Io::Path;

void DefaultLibraryManager::AddDefaultComponents(const String& librariesDirectory, const String& systemDirectory)
{
    this->libraries.AddItem(Sm::Config::Library(scmLibraryName, Path::Combine(librariesDirectory, scmLibraryFileName)));
    this->components.AddItem(Sm::Config::Component(scmComponentName, scmComponentType, scmLibraryName,
        Sm::Config::Settings(Path::Combine(systemDirectory, scmSettingsPath))));
}

void DefaultLibraryManager::BuildUpDefaultComponents(Pm::ProcessManager& processManager)
{
    std::vector<String> builtUp;
    try
    {
        for (const auto& [name, library] : this->libraries.GetItems())
        {
            processManager.LoadLibrary(name, library.GetBinaryPath());
            LogFormat(ClassLogger::GetLog(), LogLevel::Debug, "Loaded library '{0}' from '{1}'", name,
                library.GetBinaryPath());
        }
        for (const auto& [name, component] : this->components.GetItems())
        {
            const auto properties = processManager.BuildUpComponent(
                name, component.GetType(), component.GetLibrary(), component.GetSettings().GetPath());
            builtUp.push_back(name);
            Services::ComponentInfo info;
            info.componentName = name;
            info.componentType = component.GetType();
            info.libraryName = component.GetLibrary();
            info.startOrder = properties.StartOrder;
            // System and service components are required; default components are always enabled.
            info.isRequired = properties.IsSystemComponent;
            info.isEnabled = true;
            this->componentInfos.push_back(info);
            LogFormat(ClassLogger::GetLog(), LogLevel::Debug, "Build up component '{0}'", name);
        }
    }
    catch (...)
    {
        for (auto name = builtUp.rbegin(); name != builtUp.rend(); ++name)
        {
            processManager.TearDownComponent(*name);
        }
        throw;
    }
}

void DefaultLibraryManager::TearDownDefaultComponents(Pm::ProcessManager& processManager)
{
    for (const auto& [name, component] : this->components.GetItems())
    {
        try
        {
            processManager.TearDownComponent(name);
        }
        catch (const Kiv::Exception& e)
        {
            this->LogError(
                String::Format("Exception occurs while tearing down component '{0}': {1}", name, e.ToString()));
        }
        catch (const std::exception& e)
        {
            this->LogError(String::Format("std exception occurs while tearing down component '{0}': {1}", name, e.what()));
        }
        catch (...)
        {
            this->LogError(String::Format("Unspecified exception occurs while tearing down component '{0}'", name));
        }
    }
    this->componentInfos.clear();
}

void DefaultLibraryManager::LogError(const String& message) const
{
    if (LogManager::IsCreated())
    {
        const auto root = Commons::Diagnostics::Logging::Log::rootLogAdapterPtr;
        if (root && root->GetLogLevel() >= LogLevel::Error)
        {
            root->Log(LogLevel::Error, message.GetStdString());
        }
        return;
    }
    std::cout << "Error: " << message << std::endl;
}

} // namespace Kiv::System::Acf::Internal
