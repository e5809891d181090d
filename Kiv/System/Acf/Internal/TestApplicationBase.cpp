#include "Kiv/System/Acf/Internal/TestApplicationBase.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/Internal/LogAdapter.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Log.hpp"

#include <chrono>
#include <iostream>
#include <thread>

namespace Kiv::System::Acf::Internal
{

using Commons::Diagnostics::Logging::Log;

TestApplicationBase::TestApplicationBase(const String& name, bool isChildProcess, bool loadSettings)
    : MainApplicationBase(name, !isChildProcess, false, loadSettings)
{
}

void TestApplicationBase::ProcessConsoleCommand(int character)
{
    if (character == 'X' || character == 'x')
    {
        this->RequestShutdown(false);
    }
}

int TestApplicationBase::Run()
{
    const auto root = Log::rootLogAdapterPtr;
    if (root && root->GetLogLevel() > LogLevel::Warning)
    {
        root->Log(LogLevel::Info, "Commands: X) Exit");
    }
    for (;;)
    {
        if (this->IsShutdownRequested())
        {
            return 0;
        }
        if (std::cin.peek() == std::char_traits<char>::eof())
        {
            // End of input stays: the loop then only polls the flag.
            std::cin.clear();
            std::this_thread::sleep_for(std::chrono::milliseconds(shutdownPollingTime));
            continue;
        }
        this->ProcessConsoleCommand(std::cin.get());
    }
}

} // namespace Kiv::System::Acf::Internal
