#pragma once

#include "CommonRemoting/RemotingPlatformFactory.hpp"
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"

#include <string>
#include <vector>

namespace CommonRemoting::Tests
{

// The remoting library set up over a log manager at Debug whose messages a
// recorder keeps; the library is disposed again at the end of the test.
class RemotingLogTestBase : public Kiv::System::Commons::Diagnostics::Logging::Tests::LogManagerTestBase
{
protected:
    using LogLevel = Kiv::System::Commons::Diagnostics::Logging::LogLevel;
    using LogManager = Kiv::System::Commons::Diagnostics::Logging::LogManager;

    void SetUp() override
    {
        LogManagerTestBase::SetUp();
        LogManager::Create(LogLevel::Debug, nullptr, false, nullptr);
        this->recorder = AddRecorder();
        RemotingPlatformFactory::Setup();
    }

    void TearDown() override
    {
        RemotingPlatformFactory::Dispose();
        LogManagerTestBase::TearDown();
    }

    // The messages of the library's logger, in order.
    std::vector<std::string> RemotingMessages() const
    {
        std::vector<std::string> messages;
        for (const auto& entry : this->recorder->GetEntries())
        {
            if (entry.loggerName == "CommonRemoting")
            {
                messages.push_back(entry.message);
            }
        }
        return messages;
    }

    Recorder recorder;
};

} // namespace CommonRemoting::Tests
