#pragma once

#include "CommonRemoting/Tests/SocketTestSupport.hpp"
#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"
#include "Kiv/System/Rsc/RscManager.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

namespace Kiv::System::Rsc::Tests
{

// An application or broker name that no other test (of this or another
// test process) uses at the same time.
inline std::string UniqueRscName(const std::string& role)
{
    static std::atomic<int> counter{0};
    return "kiv-rsc-" + role + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

// An RSC settings document whose IPC broker has addresses of its own, with
// further elements below "RscSettings".
inline std::string RscSettingsText(const std::string& brokerAddress, int brokerPort, const std::string& more = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<RscSettingsDocument schemaVersion=\"1.0\">\n"
           "  <RscSettings>\n"
           "    <IpcBrokerSettings ipcAddress=\"" +
           brokerAddress + "\" tcpPort=\"" + std::to_string(brokerPort) + "\"/>\n" + more +
           "  </RscSettings>\n"
           "</RscSettingsDocument>\n";
}

// An application domain, a service factory, a log manager at Info with a
// recorder and a temporary folder; a settings file "Rsc.settings" there names
// a broker that only this test uses. Whatever RSC manager the test leaves is
// disposed at its end.
class RscManagerTestBase : public Commons::Diagnostics::Logging::Tests::LoggingTest
{
protected:
    void SetUp() override
    {
        LoggingTest::SetUp();
        this->brokerAddress = UniqueRscName("broker");
        this->brokerPort = CommonRemoting::Tests::FreeLoopbackPort();
        this->settingsPath = this->WriteFile("Rsc.settings", RscSettingsText(this->brokerAddress, this->brokerPort));
    }

    void TearDown() override
    {
        RscManager::DisposeInstance();
        LoggingTest::TearDown();
    }

    String WriteFile(const std::string& name, const std::string& text) const
    {
        const std::filesystem::path path = this->folder / name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return String(path.string());
    }

    bool WasLogged(const std::string& message) const
    {
        for (const std::string& logged : this->recorder->GetMessages())
        {
            if (logged == message)
            {
                return true;
            }
        }
        return false;
    }

    std::string brokerAddress;
    int brokerPort = 0;
    String settingsPath;
};

} // namespace Kiv::System::Rsc::Tests
