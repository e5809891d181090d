#pragma once

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/BasicString.hpp"
#include "Kiv/System/Nm/INotificationManagerInfo.hpp"
#include "Kiv/System/Nm/INotificationSending.hpp"
#include "Kiv/System/Nm/IPayload.hpp"
#include "Kiv/System/Nm/NotificationRegistrationInfo.hpp"
#include "Kiv/System/Watchdog/Internal/IWatchdogDevice.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Kiv::System::Watchdog::Tests
{

using String = Kiv::BasicString<char>;

// A temporary folder per test.
class WatchdogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-watchdog-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        tempDir = pattern;
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(tempDir, ignored);
    }

    std::string Temp(const std::string& name) const { return (tempDir / name).string(); }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    static void WriteFile(const std::string& path, const std::string& content)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }

    static std::string CounterBytes(std::uint32_t value)
    {
        return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
            static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 24) & 0xFF)};
    }

    // A shell script that appends its arguments, one line per call, to log,
    // then runs the given further lines.
    std::string WriteScript(const std::string& name, const std::string& log, const std::string& more = "")
    {
        const std::string path = Temp(name);
        WriteFile(path, "#!/bin/sh\necho \"$*\" >> '" + log + "'\n" + more);
        ::chmod(path.c_str(), 0755);
        return path;
    }

    // Waits (bounded) until the condition holds.
    static bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(30))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    std::filesystem::path tempDir;
};

// The watchdog device as a driver would answer, with a log of every call.
class SimulatedWatchdogDevice : public Internal::IWatchdogDevice
{
public:
    struct Behaviour
    {
        std::uint32_t bootStatus = 0;
        int openError = 0;
        int bootStatusError = 0;
        int quitError = 0;
        int writeError = 0;
    };

    SimulatedWatchdogDevice(Behaviour behaviour, std::vector<std::string>& calls) : behaviour(behaviour), calls(calls) {}

    int Open(const String& path) override
    {
        calls.push_back("open " + path.GetStdString() + " O_RDWR");
        return behaviour.openError;
    }
    int GetBootStatus(std::uint32_t& status) override
    {
        calls.push_back("ioctl WDIOC_GETBOOTSTATUS");
        if (behaviour.bootStatusError == 0)
        {
            status = behaviour.bootStatus;
        }
        return behaviour.bootStatusError;
    }
    int Request(std::uint32_t request, unsigned long argument) override
    {
        char text[64];
        std::snprintf(text, sizeof text, "ioctl 0x%X %lu", request, argument);
        calls.emplace_back(text);
        return behaviour.quitError;
    }
    int Write(const char* data, std::size_t size) override
    {
        calls.push_back("write " + std::string(data, size));
        return behaviour.writeError;
    }
    int Close() override
    {
        calls.emplace_back("close");
        return 0;
    }

private:
    Behaviour behaviour;
    std::vector<std::string>& calls;
};

// The notification manager's information as the payload classes ask it:
// a payload type id for every payload type name.
class PayloadIdInfo : public Nm::INotificationManagerInfo
{
public:
    String GetNotificationName(Nm::NotificationNameId) const override { return String(); }
    Nm::NotificationNameId GetNotificationNameId(const String&) override { return Nm::NotificationNameId(); }
    std::vector<Nm::NotificationNameId> GetNotificationNameIdsByStatus(Nm::NotificationRegistrationStatus) const override
    {
        return {};
    }
    std::vector<Nm::NotificationNameId> GetAllKnownNotificationNameIds() const override { return {}; }
    Nm::NotificationRegistrationInfo GetNotificationRegistration(Nm::NotificationNameId) const override
    {
        return Nm::NotificationRegistrationInfo();
    }
    Nm::PayloadTypeId GetPayloadTypeId(const String& name) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = payloadIds.find(name);
        if (found != payloadIds.end())
        {
            return found->second;
        }
        const Nm::PayloadTypeId id(static_cast<std::uint16_t>(100 + payloadIds.size()));
        payloadIds.emplace(name, id);
        return id;
    }
    String GetPayloadTypeName(Nm::PayloadTypeId id) const override
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& [name, typeId] : payloadIds)
        {
            if (typeId == id)
            {
                return name;
            }
        }
        return String();
    }
    std::uint64_t GetNumberOfSubmittedNotifications() const override { return 0; }

private:
    mutable std::mutex mutex;
    std::map<String, Nm::PayloadTypeId> payloadIds;
};

// The sending side of the notification manager, recording what is sent.
class RecordingNotificationSending : public Nm::INotificationSending
{
public:
    struct Sent
    {
        Nm::NotificationNameId nameId;
        std::vector<Rsc::Services::RscVariant<512>> fields;
    };

    Nm::NotificationNameId RegisterNotification(
        const String& name, const String& sender, Nm::Severity severity, Nm::PayloadTypeId) override
    {
        registeredName = name;
        registeredSender = sender;
        registeredSeverity = severity;
        return Nm::NotificationNameId(42);
    }
    void UnregisterNotification(Nm::NotificationNameId) override { ++unregistered; }
    Nm::NotificationId SendNotification(Nm::NotificationNameId id, const DateTime&,
        const std::vector<Rsc::Services::RscVariant<512>>& fields) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        sent.push_back({id, fields});
        return Nm::NotificationId(1);
    }
    Nm::NotificationId SendNotification(Nm::NotificationNameId id, const DateTime& time, const Nm::IPayload& payload) override
    {
        return SendNotification(id, time, payload.GetAsRawPayloadType());
    }

    std::vector<Sent> GetSent() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return sent;
    }

    String registeredName;
    String registeredSender;
    Nm::Severity registeredSeverity{};
    int unregistered = 0;

private:
    mutable std::mutex mutex;
    std::vector<Sent> sent;
};

// Payload type ids for the test's lifetime.
class PayloadIdScope
{
public:
    PayloadIdScope() { Kiv::AppDomainSingleton<Nm::INotificationManagerInfo>::CreateInstance<PayloadIdInfo>(); }
    ~PayloadIdScope() { Kiv::AppDomainSingleton<Nm::INotificationManagerInfo>::DisposeInstance(); }
    PayloadIdScope(const PayloadIdScope&) = delete;
    PayloadIdScope& operator=(const PayloadIdScope&) = delete;
};

} // namespace Kiv::System::Watchdog::Tests
