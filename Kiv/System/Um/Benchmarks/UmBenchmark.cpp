// User management on its hot paths, each beside its raw reference in the
// same run:
//   - a permission check of a session whose 20 roles carry 100 patterns each,
//     asked for the last pattern (every pattern is tried), against a bare loop
//     of prefix comparisons over the same 2000 patterns;
//   - the same check while logins run on another thread (its p99 as a
//     counter): logins hash without holding the session lock;
//   - a password login (session created and closed) against a bare crypt_rn
//     of the same stored hash;
//   - the refusal of an unknown user against that of a wrong password: both
//     cost one hash, so their ratio is near 1.
#include <benchmark/benchmark.h>

#include "Kiv/AppDomainSingleton.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Benchmarks/CoreEnvironment.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Nm/INotificationManagerInfo.hpp"
#include "Kiv/System/Nm/INotificationSending.hpp"
#include "Kiv/System/Nm/NotificationRegistrationInfo.hpp"
#include "Kiv/System/Um/Internal/LocalAuthenticationProvider.hpp"
#include "Kiv/System/Um/Internal/SessionManagement.hpp"
#include "Kiv/System/Um/Internal/UmHelperFunctions.hpp"
#include "Kiv/System/Um/Internal/UmSecurityNotifications.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern "C" char* crypt_rn(const char* phrase, const char* setting, void* data, int size);

namespace
{

using namespace Kiv::System;
using namespace Kiv::System::Um::Internal;
using namespace Kiv::System::Um::Internal::Config;
using Kiv::String;
using Kiv::System::Commons::Benchmarks::RatioReporter;
using Kiv::System::Um::Commons::Operation;

// Payload type ids without a notification manager.
class FixedInfo : public Nm::INotificationManagerInfo
{
public:
    String GetNotificationName(Nm::NotificationNameId) const override { return String(); }
    Nm::NotificationNameId GetNotificationNameId(const String&) override { return Nm::NotificationNameId(); }
    std::vector<Nm::NotificationNameId> GetNotificationNameIdsByStatus(Nm::NotificationRegistrationStatus) const override
    {
        return {};
    }
    std::vector<Nm::NotificationNameId> GetAllKnownNotificationNameIds() const override { return {}; }
    Nm::NotificationRegistrationInfo GetNotificationRegistration(Nm::NotificationNameId id) const override
    {
        return Nm::NotificationRegistrationInfo(id, String());
    }
    Nm::PayloadTypeId GetPayloadTypeId(const String&) override { return Nm::PayloadTypeId(100); }
    String GetPayloadTypeName(Nm::PayloadTypeId) const override { return String(); }
    std::uint64_t GetNumberOfSubmittedNotifications() const override { return 0; }
};

// Registers every name and drops what is sent.
class NullSending : public Nm::INotificationSending
{
public:
    Nm::NotificationNameId RegisterNotification(const String&, const String&, Nm::Severity, Nm::PayloadTypeId) override
    {
        return Nm::NotificationNameId(++count);
    }
    void UnregisterNotification(Nm::NotificationNameId) override {}
    Nm::NotificationId SendNotification(Nm::NotificationNameId, const Kiv::DateTime&,
        const std::vector<Rsc::Services::RscVariant<512>>&) override
    {
        return Nm::NotificationId();
    }
    Nm::NotificationId SendNotification(Nm::NotificationNameId, const Kiv::DateTime&, const Nm::IPayload&) override
    {
        return Nm::NotificationId();
    }

private:
    std::uint32_t count = 0;
};

// One user-management set-up for a benchmark: 20 roles with 100 patterns
// each, user "bob" holding all roles, the local provider.
class UmEnvironment
{
public:
    UmEnvironment()
    {
        Kiv::AppDomainSingleton<Nm::INotificationManagerInfo>::CreateInstance<FixedInfo>();
        Kiv::Singleton<UmSecurityNotifications>::CreateInstance(sending);
        ConfigUser::RoleNames roles;
        for (int role = 0; role < 20; ++role)
        {
            const String name = String::Format("role{0}", role);
            umConfiguration.GetRoleList().AddRole(Role(name));
            PermissionSet set(name, false);
            for (int pattern = 0; pattern < 100; ++pattern)
            {
                const String object = String::Format("kiv.rsc.gateway/Kiv/Service{0}.{1}/*", role, pattern);
                set.AddPermission(object, Operation::Call);
                patterns.push_back(object.substr(0, object.size() - 1).GetStdString());
            }
            umConfiguration.GetPermissionSetList().AddPermissionSet(set);
            roles.push_back(name);
        }
        hash = UmHelperFunctions::GenerateSha256PasswordHash("secret");
        UserManagerResponse response{};
        userConfiguration.GetUserList().addUser(ConfigUser("bob", hash, roles, PasswordHistory()), response);
        management = std::make_unique<SessionManagement>(userConfiguration, umConfiguration, lock);
        management->AddAuthenticationProvider(std::make_shared<LocalAuthenticationProvider>(
            userConfiguration, umConfiguration.GetPolicyConfiguration(), nullptr, lock));
    }

    ~UmEnvironment()
    {
        management.reset();
        Kiv::Singleton<UmSecurityNotifications>::DisposeInstance();
        Kiv::AppDomainSingleton<Nm::INotificationManagerInfo>::DisposeInstance();
    }

    Um::Services::AuthenticationError Login(const char* user, const char* password, std::uint32_t& token)
    {
        std::uint32_t penalty = 0;
        std::uint32_t timeout = 0;
        return management->CreateSession(user, password, token, penalty, timeout, 0, "bench", 0);
    }

    // The log manager exists before the configuration's class loggers and
    // goes after them.
    struct Logging
    {
        Logging()
        {
            Commons::Diagnostics::Logging::LogManager::Create(
                Commons::Diagnostics::Logging::LogLevel::Off, nullptr, false, nullptr);
        }
        ~Logging() { Commons::Diagnostics::Logging::LogManager::Dispose(); }
    };

    Commons::Benchmarks::CoreEnvironment core;
    Logging logging;
    NullSending sending;
    UserConfiguration userConfiguration;
    UmConfiguration umConfiguration;
    std::shared_mutex lock;
    std::unique_ptr<SessionManagement> management;
    std::vector<std::string> patterns;
    String hash;

};

const char* const lastObject = "kiv.rsc.gateway/Kiv/Service19.99/Method";

void BM_PermissionCheck(benchmark::State& state)
{
    UmEnvironment um;
    std::uint32_t token = 0;
    um.Login("bob", "secret", token);
    const String object = lastObject;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(um.management->HasPermissionOnObj(token, object, Operation::Call));
    }
}
BENCHMARK(BM_PermissionCheck);

void BM_PrefixLoop(benchmark::State& state)
{
    UmEnvironment um;
    const std::string object = lastObject;
    for (auto _ : state)
    {
        bool granted = false;
        for (const std::string& prefix : um.patterns)
        {
            if (object.compare(0, prefix.size(), prefix) == 0)
            {
                granted = true;
                break;
            }
        }
        benchmark::DoNotOptimize(granted);
    }
}
BENCHMARK(BM_PrefixLoop);

void BM_PermissionCheckDuringLogins(benchmark::State& state)
{
    UmEnvironment um;
    std::uint32_t token = 0;
    um.Login("bob", "secret", token);
    std::atomic<bool> stop{false};
    std::thread logins([&] {
        while (!stop)
        {
            std::uint32_t other = 0;
            if (um.Login("bob", "secret", other) == Um::Services::AuthenticationError::None)
            {
                um.management->CloseSession(other);
            }
        }
    });
    const String object = lastObject;
    std::vector<double> samples;
    samples.reserve(1 << 20);
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(um.management->HasPermissionOnObj(token, object, Operation::Call));
        samples.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
    }
    stop = true;
    logins.join();
    std::sort(samples.begin(), samples.end());
    state.counters["p99_ns"] = samples.empty() ? 0.0 : samples[samples.size() * 99 / 100];
}
BENCHMARK(BM_PermissionCheckDuringLogins);

void BM_Login(benchmark::State& state)
{
    UmEnvironment um;
    for (auto _ : state)
    {
        std::uint32_t token = 0;
        um.Login("bob", "secret", token);
        um.management->CloseSession(token);
    }
}
BENCHMARK(BM_Login)->Unit(benchmark::kMillisecond);

void BM_CryptR(benchmark::State& state)
{
    UmEnvironment um;
    std::vector<char> data(65536, 0);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(crypt_rn("secret", um.hash.CStr(), data.data(), static_cast<int>(data.size())));
    }
}
BENCHMARK(BM_CryptR)->Unit(benchmark::kMillisecond);

void BM_RefuseWrongPassword(benchmark::State& state)
{
    UmEnvironment um;
    for (auto _ : state)
    {
        std::uint32_t token = 0;
        um.Login("bob", "wrong", token);
        um.management->RemoveUserFromPenaltyUserList("bob");
    }
}
BENCHMARK(BM_RefuseWrongPassword)->Unit(benchmark::kMillisecond);

void BM_RefuseUnknownUser(benchmark::State& state)
{
    UmEnvironment um;
    for (auto _ : state)
    {
        std::uint32_t token = 0;
        um.Login("nobody", "wrong", token);
        um.management->RemoveUserFromPenaltyUserList("nobody");
    }
}
BENCHMARK(BM_RefuseUnknownUser)->Unit(benchmark::kMillisecond);

const bool registeredPermission = RatioReporter::Register("permission_check_2000_patterns", "BM_PermissionCheck", "BM_PrefixLoop");
const bool registeredParallel =
    RatioReporter::Register("permission_check_during_logins", "BM_PermissionCheckDuringLogins", "BM_PrefixLoop");
const bool registeredLogin = RatioReporter::Register("login_vs_crypt_r", "BM_Login", "BM_CryptR");
const bool registeredRefusal =
    RatioReporter::Register("refusal_unknown_vs_wrong_password", "BM_RefuseUnknownUser", "BM_RefuseWrongPassword");

} // namespace
