#pragma once

#include "Kiv/System/Commons/Diagnostics/Logging/Internal/LogAdapter.hpp"

#include <atomic>

// The logger of the remoting library, "CommonRemoting": a framework log adapter
// made by the process's log manager, so its level follows the logging
// configuration of that name. At most one exists, Kiv::Singleton<RemotingLogger>,
// created by RemotingPlatformFactory::Setup and destroyed by Dispose; the
// library logs nothing while there is none. It lives in the global namespace,
// where the hosts of the library expect it.
class RemotingLogger : public Kiv::System::Commons::Diagnostics::Logging::Internal::LogAdapter
{
public:
    // Raises the framework's singleton error when the process has no log manager.
    RemotingLogger();
    ~RemotingLogger();

    RemotingLogger(const RemotingLogger&) = delete;
    RemotingLogger& operator=(const RemotingLogger&) = delete;

    // Set once construction has finished.
    bool IsReady() const noexcept { return this->ready.load(std::memory_order_acquire); }

private:
    std::atomic<bool> ready{false};
};
