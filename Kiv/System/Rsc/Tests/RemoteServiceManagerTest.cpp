#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Rsc/Client/ConnectionInfo.hpp"
#include "Kiv/System/Rsc/Client/RemoteServiceManager.hpp"
#include "Kiv/System/Rsc/Client/SecurityInfo.hpp"
#include "Kiv/System/Rsc/Client/TimeoutInfo.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceProxyFactory.hpp"
#include "Kiv/System/Rsc/Services/RscErrors.hpp"
#include "Kiv/System/Rsc/Services/RscException.hpp"
#include "Kiv/System/Rsc/Tests/RemoteServiceManager/RemoteServiceManagerTestBase.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::System::Rsc::Tests::RemoteServiceManager
{
namespace
{

using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::ArgumentNullException;
using Kiv::System::Commons::InvalidOperationException;
using Kiv::System::Commons::Tests::MessageOf;
using Kiv::System::Rsc::Client::SecurityInfo;
using Kiv::System::Rsc::Client::TimeoutInfo;
using Kiv::System::Rsc::Services::RscErrors;
using Kiv::System::Rsc::Services::RscException;
using namespace std::chrono_literals;

// A proxy factory with the names a test gives it; it makes no proxies.
class NamedProxyFactory : public Services::IRscServiceProxyFactory
{
public:
    NamedProxyFactory(const char* providerName, const char* serviceName)
        : providerName(providerName), serviceName(serviceName)
    {
    }
    const char* GetServiceName() const override { return this->serviceName; }
    const char* GetServiceProviderName() const override { return this->providerName; }
    Services::IRscServiceProxy* CreateServiceProxy(std::uint16_t, std::uint16_t, Services::RscClient&) override
    {
        ADD_FAILURE() << "a proxy was made for " << this->serviceName;
        return nullptr;
    }

private:
    const char* providerName;
    const char* serviceName;
};

TEST(RemoteServiceManagerValuesTest, OnlyTheThreeSpellingsOfIpcGetInfiniteTimeouts)
{
    EXPECT_EQ(TimeoutInfo::Default, TimeoutInfo(3000000000ns, 2000000000ns, 2000000000ns));
    EXPECT_EQ(TimeoutInfo::Infinite, TimeoutInfo(0ns, 0ns, 0ns));
    const struct
    {
        const char* scheme;
        bool infinite;
    } cases[] = {{"ipc", true}, {"Ipc", true}, {"IPC", true}, {"iPc", false}, {"IpC", false}, {"ipC", false},
        {"iPC", false}, {"IPc", false}, {"tcp", false}, {"TCP", false}, {"tls", false}, {"", false}};
    for (const auto& c : cases)
    {
        const Client::ConnectionInfo info(Commons::Net::Url("device", 41100, c.scheme));
        EXPECT_EQ(info.GetTimeouts(), c.infinite ? TimeoutInfo::Infinite : TimeoutInfo::Default) << c.scheme;
        EXPECT_EQ(info.GetUrl().scheme, c.scheme);
        EXPECT_EQ(info.GetUrl().host, "device");
        EXPECT_EQ(info.GetUrl().port, 41100);
    }
    const TimeoutInfo given(1s, 2ms, 3us);
    EXPECT_EQ(Client::ConnectionInfo(Commons::Net::Url::Parse("ipc://x"), given).GetTimeouts(), given);
}

TEST(RemoteServiceManagerValuesTest, SecurityInfoNamesTheFirstMissingText)
{
    const struct
    {
        const char* user;
        const char* password;
        const char* message;
    } cases[] = {
        {"", "", "Username must not be empty."},
        {"", "secret", "Username must not be empty."},
        {"admin", "", "Password must not be empty."},
        {"admin", "secret", "<no exception>"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(MessageOf<ArgumentException>([&] { SecurityInfo(c.user, c.password, "third"); }), c.message)
            << c.user << "/" << c.password;
    }
    const SecurityInfo info("admin", "secret", "third");
    EXPECT_EQ(info.GetUserName(), "admin");
    EXPECT_EQ(info.GetPassword(), "secret");
    EXPECT_EQ(info.GetExtraText(), "third");
    EXPECT_TRUE(SecurityInfo::Empty.GetUserName().empty());
    EXPECT_TRUE(SecurityInfo::Empty.GetPassword().empty());
    EXPECT_TRUE(SecurityInfo::Empty.GetExtraText().empty());
}

// Whether the bytes hold the text; a secret counts as held as long as any
// part of it after its first two characters is still there.
bool Contains(const unsigned char* bytes, std::size_t size, const char* text)
{
    if (std::strlen(text) > 4)
    {
        text += 2;
    }
    const std::size_t length = std::strlen(text);
    for (std::size_t i = 0; i + length <= size; ++i)
    {
        if (std::memcmp(bytes + i, text, length) == 0)
        {
            return true;
        }
    }
    return false;
}

// Pins the fault that the password stayed readable in memory after the
// credentials were gone: a short password lives inside the object itself.
TEST(RemoteServiceManagerValuesTest, DestroyedSecurityInfoLeavesNoSecretInItsStorage)
{
    alignas(SecurityInfo) unsigned char storage[sizeof(SecurityInfo)];
    auto* info = new (storage) SecurityInfo("admin", "pw-4711", "tan-0815");
    ASSERT_TRUE(Contains(storage, sizeof storage, "pw-4711"));
    info->~SecurityInfo();
    EXPECT_FALSE(Contains(storage, sizeof storage, "pw-4711"));
    EXPECT_FALSE(Contains(storage, sizeof storage, "tan-0815"));
}

// Pins the same fault for a moved-from object, whose short texts would stay in
// its inline buffers, and for a replaced value.
TEST(RemoteServiceManagerValuesTest, MovedAndReplacedSecurityInfoLeavesNoSecretBehind)
{
    alignas(SecurityInfo) unsigned char storage[sizeof(SecurityInfo)];
    auto* source = new (storage) SecurityInfo("admin", "pw-4711", "tan-0815");
    SecurityInfo moved(std::move(*source));
    EXPECT_EQ(moved.GetPassword(), "pw-4711");
    EXPECT_FALSE(Contains(storage, sizeof storage, "pw-4711"));
    EXPECT_FALSE(Contains(storage, sizeof storage, "tan-0815"));
    *source = SecurityInfo("other", "pw-0042", "x");
    EXPECT_FALSE(Contains(storage, sizeof storage, "pw-4711"));
    *source = moved;
    EXPECT_EQ(source->GetPassword(), "pw-4711");
    *source = SecurityInfo("other", "pw-0042", "x");
    EXPECT_FALSE(Contains(storage, sizeof storage, "pw-4711"));
    EXPECT_EQ(source->GetPassword(), "pw-0042");
    source->~SecurityInfo();
}

// A long text lives in its own buffer: every byte of it is wiped, not only the text.
TEST(RemoteServiceManagerValuesTest, WipeClearsTheWholeBufferOfALongText)
{
    String text(std::string(100, 'p'));
    const char* buffer = text.data();
    const std::size_t capacity = text.GetStdString().capacity();
    SecurityInfo::Wipe(text);
    EXPECT_TRUE(text.empty());
    ASSERT_EQ(text.data(), buffer) << "the buffer was replaced";
    for (std::size_t i = 0; i < capacity; ++i)
    {
        ASSERT_EQ(buffer[i], '\0') << i;
    }
}

class RemoteServiceManagerTest : public RemoteServiceManagerTestBase
{
};

TEST_F(RemoteServiceManagerTest, NewManagerIsNotConnectedAndRefusesWhatNeedsAConnection)
{
    Manager manager;
    EXPECT_FALSE(manager.IsConnected());
    EXPECT_EQ(manager.GetConnectionInfo().GetUrl().ToString(), Url::Empty.ToString());
    EXPECT_EQ(manager.GetConnectionInfo().GetTimeouts(), TimeoutInfo::Default);
    manager.Disconnect();
    manager.Disconnect();
    EXPECT_FALSE(manager.IsConnected());
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { manager.Authenticate(7); }),
        "RemoteServiceManager shall be connected when authentication is applied.");
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { GetProbe(manager); }),
        "RemoteServiceManager shall be connected when a service is requested.");
}

TEST_F(RemoteServiceManagerTest, GetRscServiceChecksTheNamesInOrder)
{
    Manager manager;
    const struct
    {
        const char* provider;
        const char* service;
        std::string message;
    } cases[] = {
        {nullptr, nullptr, "Parameter 'serviceProviderName' is null."},
        {"", nullptr, "Parameter 'serviceName' is null."},
        {"", "", "Invalid parameter value: 'serviceProviderName' = '': ServiceProviderName must not be empty."},
        {"Kiv", "", "Invalid parameter value: 'serviceName' = '': ServiceName must not be empty."},
    };
    for (const auto& c : cases)
    {
        NamedProxyFactory factory(c.provider, c.service);
        EXPECT_EQ(MessageOf<ArgumentException>([&] { manager.GetRscService(factory); }), c.message);
    }
    NamedProxyFactory nullProvider(nullptr, "S");
    EXPECT_EQ(MessageOf<ArgumentNullException>([&] { manager.GetRscService(nullProvider); }),
        "Parameter 'serviceProviderName' is null.");
}

TEST_F(RemoteServiceManagerTest, UnknownServiceOrProviderGivesNull)
{
    Manager manager;
    ASSERT_TRUE(manager.Connect(ConnectionInfo(Url::Parse(this->probe->TcpUrl()))));
    EXPECT_TRUE(manager.IsConnected());
    NamedProxyFactory unknownService("Kiv", "Kiv.System.Rsc.Tests.INoSuchService");
    NamedProxyFactory unknownProvider("NoSuchProvider", ProbeServiceProxyFactory::GetInstance().GetServiceName());
    EXPECT_EQ(manager.GetRscService(unknownService), nullptr);
    EXPECT_EQ(manager.GetRscService(unknownProvider), nullptr);
    EXPECT_TRUE(GetProbe(manager)) << "the known service after unknown ones";
}

TEST_F(RemoteServiceManagerTest, AuthenticatedCallsCarryTheTokenToTheImplementationAndTheAuthorizator)
{
    Manager manager;
    ASSERT_TRUE(manager.Connect(ConnectionInfo(Url::Parse(this->probe->TcpUrl()))));
    EXPECT_EQ(manager.GetConnectionInfo().GetTimeouts(), TimeoutInfo::Default);
    manager.Authenticate(0x5EC7A1);
    ProbeProxy probe = GetProbe(manager);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->CurrentToken(), 0x5EC7A1u);
    EXPECT_EQ(probe->Twice(21), 42);
    const auto asked = this->probe->authorizator.Asked();
    const std::string prefix = "kiv.rsc.gateway/Kiv/Kiv.System.Rsc.Tests.RemoteServiceManager.IProbeService/";
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::make_pair(0x5EC7A1u, prefix + "CurrentToken"));
    EXPECT_EQ(asked[1], std::make_pair(0x5EC7A1u, prefix + "Twice"));

    // A refusal arrives as the service's error, and the connection stays.
    this->probe->authorizator.SetAllow(false);
    try
    {
        probe->Twice(1);
        ADD_FAILURE() << "no exception";
    }
    catch (const RscException& e)
    {
        EXPECT_EQ(e.GetErrorCode(), RscErrors::NotAuthorized);
        EXPECT_EQ(std::string(e.GetMessage().c_str()),
            "Not authorized to execute: Rsc service invocation of '" + prefix + "Twice'");
    }
    this->probe->authorizator.SetAllow(true);
    EXPECT_EQ(probe->Twice(2), 4);
    EXPECT_TRUE(manager.IsConnected());
}

// Session tokens are secrets: neither the manager nor the layers below it
// write one into the log, in decimal or hexadecimal.
TEST_F(RemoteServiceManagerTest, TheSessionTokenIsNeverLogged)
{
    constexpr std::uint32_t token = 0x7E57AB1Eu;
    {
        Manager manager;
        ASSERT_TRUE(manager.Connect(ConnectionInfo(Url::Parse(this->probe->TcpUrl()))));
        manager.Authenticate(token);
        ProbeProxy probe = GetProbe(manager);
        ASSERT_TRUE(probe);
        EXPECT_EQ(probe->CurrentToken(), token);
        this->probe->authorizator.SetAllow(false);
        EXPECT_THROW(probe->Twice(1), RscException);
        manager.Disconnect();
    }
    char forms[3][16];
    std::snprintf(forms[0], sizeof forms[0], "%u", token);
    std::snprintf(forms[1], sizeof forms[1], "%08X", token);
    std::snprintf(forms[2], sizeof forms[2], "%08x", token);
    const auto entries = this->recorder->GetEntries();
    EXPECT_FALSE(entries.empty());
    for (const auto& entry : entries)
    {
        for (const char* form : forms)
        {
            EXPECT_EQ(entry.message.find(form), std::string::npos) << entry.loggerName << ": " << entry.message;
        }
    }
}

TEST_F(RemoteServiceManagerTest, ConnectToAnUnreachableUrlThrowsAndLeavesTheManagerDisconnected)
{
    const std::int32_t port = CommonRemoting::Tests::FreeTcpPort();
    const std::string url = "tcp://127.0.0.1:" + std::to_string(port);
    Manager manager;
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { manager.Connect(ConnectionInfo(Url::Parse(url))); }),
        "Could not connect to: " + url);
    EXPECT_FALSE(manager.IsConnected());
    EXPECT_FALSE(manager.TryConnect(ConnectionInfo(Url::Parse(url))));
    EXPECT_FALSE(manager.TryReconnect());
    EXPECT_EQ(MessageOf<InvalidOperationException>([&] { manager.Reconnect(); }), "Could not reconnect to: " + url);
    const auto messages = ManagerMessages();
    const std::pair<std::string, std::string> logged("ERROR", "Could not connect to: " + url);
    EXPECT_NE(std::find(messages.begin(), messages.end(), logged), messages.end());
    // An address the transport does not take fails the same way.
    EXPECT_FALSE(manager.TryConnect(ConnectionInfo(Url::Parse("udp://127.0.0.1:1"))));
    EXPECT_FALSE(manager.IsConnected());
}

TEST_F(RemoteServiceManagerTest, TryConnectWhileConnectedKeepsTheConnectionAndItsInformation)
{
    Manager manager;
    ASSERT_TRUE(manager.TryConnect(ConnectionInfo(Url::Parse(this->probe->TcpUrl()))));
    const auto messages = ManagerMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(),
        std::make_pair(std::string("DEBUG"), "Successfully connected  to: " + this->probe->TcpUrl().GetStdString()));

    EXPECT_FALSE(manager.TryConnect(ConnectionInfo(Url::Parse(this->probe->IpcUrl()))));
    EXPECT_EQ(ManagerMessages().back(),
        std::make_pair(std::string("DEBUG"), std::string("RemoteServiceManager is connected yet.")));
    EXPECT_EQ(MessageOf<InvalidOperationException>(
                  [&] { manager.Connect(ConnectionInfo(Url::Parse(this->probe->IpcUrl()))); }),
        "RemoteServiceManager is connected yet.");
    EXPECT_EQ(manager.GetConnectionInfo().GetUrl().ToString(), this->probe->TcpUrl());
    EXPECT_EQ(manager.GetConnectionInfo().GetTimeouts(), TimeoutInfo::Default);
    EXPECT_TRUE(manager.IsConnected());
    manager.Authenticate(1);
    ProbeProxy probe = GetProbe(manager);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->Twice(5), 10);
}

TEST_F(RemoteServiceManagerTest, ReconnectDropsTheTokenOfTheOldConnection)
{
    Manager manager;
    ASSERT_TRUE(manager.Connect(ConnectionInfo(Url::Parse(this->probe->TcpUrl()))));
    manager.Authenticate(11);
    {
        ProbeProxy probe = GetProbe(manager);
        ASSERT_TRUE(probe);
        EXPECT_EQ(probe->CurrentToken(), 11u);
    }
    EXPECT_TRUE(manager.Reconnect());
    EXPECT_TRUE(manager.IsConnected());
    ProbeProxy probe = GetProbe(manager);
    ASSERT_TRUE(probe);
    // Without a token the secured service refuses a caller on a TCP channel.
    EXPECT_EQ(MessageOf<RscException>([&] { probe->CurrentToken(); }),
        "Not authorized to execute: Rsc service invocation of "
        "'kiv.rsc.gateway/Kiv/Kiv.System.Rsc.Tests.RemoteServiceManager.IProbeService/CurrentToken'");
    manager.Authenticate(12);
    EXPECT_EQ(probe->CurrentToken(), 12u);
}

TEST_F(RemoteServiceManagerTest, ALostConnectionIsNotMadeAgainByItself)
{
    Manager manager;
    ASSERT_TRUE(manager.Connect(ConnectionInfo(Url::Parse(this->probe->IpcUrl()))));
    EXPECT_EQ(manager.GetConnectionInfo().GetTimeouts(), TimeoutInfo::Infinite);
    ProbeProxy probe = GetProbe(manager);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->Twice(3), 6);
    const std::string ipcUrl = this->probe->IpcUrl().GetStdString();
    this->probe.reset();
    EXPECT_ANY_THROW(probe->Twice(4));
    EXPECT_FALSE(manager.IsConnected());
    EXPECT_ANY_THROW(probe->Twice(4)) << "a second call does not reconnect either";
    EXPECT_FALSE(manager.TryReconnect());
    EXPECT_FALSE(manager.IsConnected());
}

} // namespace
} // namespace Kiv::System::Rsc::Tests::RemoteServiceManager
