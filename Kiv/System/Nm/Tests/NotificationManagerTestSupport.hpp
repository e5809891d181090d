#pragma once

#include "CommonRemoting/IpcRemotingServer.hpp"
#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/Tests/RemotingClientTestSupport.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"
#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Nm/INotificationSubscriber.hpp"
#include "Kiv/System/Nm/Internal/NotificationManagerSetup.hpp"
#include "Kiv/System/Nm/Notification.hpp"
#include "Kiv/System/Nm/StringPayload.hpp"
#include "Kiv/System/Rsc/Internal/RscServiceManager.hpp"

#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::System::Nm::Tests
{

// Records what the process's dispatcher delivers to it; waits are generous.
class RecordingSubscriber : public INotificationSubscriber
{
public:
    void Notify(const Notification& notification) override
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        this->received.push_back(notification);
        this->changed.notify_all();
    }

    // False when fewer than count arrived in time.
    bool WaitFor(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        std::unique_lock<std::mutex> lock(this->mutex);
        return this->changed.wait_for(lock, timeout, [&] { return this->received.size() >= count; });
    }

    std::vector<Notification> Received()
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        return this->received;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Notification> received;
};

// The main process of a system inside the test: a remoting server hosting
// the IPC broker on addresses of its own, the process's service manager over
// it and a temporary folder. The notification set-up is the test's; whatever
// it leaves is disposed at the end, before the service manager goes.
class NotificationManagerProcessTest : public CommonRemoting::Tests::RemotingLogTestBase
{
protected:
    using Setup = Internal::NotificationManagerSetup;

    void SetUp() override
    {
        RemotingLogTestBase::SetUp();
        CommonRemoting::Tests::EnsureClientChannel();
        const std::string name = CommonRemoting::Tests::UniqueIpcName("nmmanager");
        this->server = std::make_unique<CommonRemoting::IpcRemotingServer>(name.c_str(), 0, true);
        this->server->SetInvariantAddresses(
            CommonRemoting::Tests::UniqueIpcName("nmmanager-broker"), CommonRemoting::Tests::FreeTcpPort());
        ASSERT_TRUE(
            this->server->Setup(CommonRemoting::ServerSettings(), CommonRemoting::IpcSettings("ignored", 5, 0)));
        ASSERT_TRUE(this->server->Start());
        Rsc::Internal::RscServiceManager::CreateInstance(
            String(this->server->GetApplicationName()), 0, this->server.get());
    }

    void TearDown() override
    {
        try
        {
            Setup::Dispose();
        }
        catch (const Kiv::Exception& e)
        {
            ADD_FAILURE() << e.ToString().CStr();
        }
        Rsc::Internal::RscServiceManager::DisposeInstance();
        if (this->server != nullptr)
        {
            this->server->Close();
            this->server.reset();
        }
        RemotingLogTestBase::TearDown();
    }

    String WriteFile(const std::string& name, const std::string& text) const
    {
        const std::filesystem::path path = this->folder / name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return String(path.string());
    }

    String ProcessName() const { return String(this->server->GetApplicationName()); }

    bool Logged(const std::string& message) const
    {
        for (const auto& entry : this->recorder->GetEntries())
        {
            if (entry.message == message)
            {
                return true;
            }
        }
        return false;
    }

    static std::string TextOf(const Notification& notification)
    {
        return StringPayload(notification).GetString().GetStdString();
    }

    // Threads of this process with the given name.
    static int CountThreads(const std::string& threadName)
    {
        int count = 0;
        DIR* tasks = ::opendir("/proc/self/task");
        if (tasks == nullptr)
        {
            return -1;
        }
        while (const dirent* entry = ::readdir(tasks))
        {
            std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string name;
            if (std::getline(comm, name) && name == threadName)
            {
                ++count;
            }
        }
        ::closedir(tasks);
        return count;
    }

    // The count once it has settled at the expected one (within 5 s): a joined
    // thread can still be listed for a moment after its join returned, since
    // the kernel wakes the joiner before it reaps the thread.
    static int CountThreadsSettled(const std::string& threadName, int expected)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int count = CountThreads(threadName);
        while (count != expected && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            count = CountThreads(threadName);
        }
        return count;
    }

    std::unique_ptr<CommonRemoting::IpcRemotingServer> server;
};

} // namespace Kiv::System::Nm::Tests
