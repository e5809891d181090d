#include "Kiv/System/Module/ModuleLibrary.hpp"

#include "Kiv/AppDomain.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Acf/Internal/Program.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Module/ModuleApplication.hpp"

#include <exception>

namespace Kiv::System::Module
{

using Acf::Internal::Program;

namespace
{

// What the set-up made is taken down again before the singletons go.
void DestroySingletons()
{
    if (Kiv::Singleton<ModuleApplication>::IsCreated())
    {
        (void)Kiv::Singleton<ModuleApplication>::GetInstance().Dispose();
        Kiv::Singleton<ModuleApplication>::DisposeInstance();
    }
    if (Kiv::Singleton<Kiv::AppDomain>::IsCreated())
    {
        Kiv::Singleton<Kiv::AppDomain>::DisposeInstance();
    }
}

} // namespace

AppDomain* ModuleLibrary::Main(const char* applicationName, const char* settingsPath) noexcept
{
    try
    {
        try
        {
            const String name(applicationName != nullptr ? applicationName : "");
            Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
            ModuleApplication& application = Kiv::Singleton<ModuleApplication>::CreateInstance(name.CStr());
            application.Setup(Commons::Diagnostics::Logging::LogLevel::Info, settingsPath);
            application.Run();
            return &Kiv::Singleton<Kiv::AppDomain>::GetInstance();
        }
        catch (Kiv::Exception& e)
        {
            Program::Log("Exception occurs: {0}", e);
        }
        catch (std::exception& e)
        {
            Program::Log("Exception occurs: {0}", e);
        }
        catch (Kiv::BasicString<char>& text)
        {
            Program::Log("Exception occurs: {0}", text);
        }
        catch (...)
        {
            Program::Log("Unknown exception occurs.");
        }
        DestroySingletons();
    }
    catch (...)
    {
        // Nothing may leave a C entry; the null result says it all.
    }
    return nullptr;
}

} // namespace Kiv::System::Module

extern "C" Kiv::AppDomain* KivSystemModuleMain(const char* applicationName, const char* settingsPath)
{
    return Kiv::System::Module::ModuleLibrary::Main(applicationName, settingsPath);
}

extern "C" Kiv::AppDomain* KivSystemModuleMain2(const char* applicationName, const char* settingsPath)
{
    return Kiv::System::Module::ModuleLibrary::Main(applicationName, settingsPath);
}
