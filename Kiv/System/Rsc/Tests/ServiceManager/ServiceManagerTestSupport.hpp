#pragma once

#include "CommonRemoting/IService.hpp"
#include "CommonRemoting/IServiceProxyFactory.hpp"
#include "CommonRemoting/IpcRemotingServer.hpp"
#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/RemotingClient.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/Tests/RemotingClientTestSupport.hpp"
#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"
#include "CommonRemoting/Tests/ServerSideTestSupport.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Rsc/Internal/RscServiceManager.hpp"
#include "Kiv/System/Rsc/RscServiceProxyFactoryOf.hpp"
#include "Kiv/System/Rsc/Services/IRscAuthorizator.hpp"
#include "Kiv/System/Rsc/Services/RscServiceFactoryBase.hpp"
#include "Kiv/System/Rsc/Tests/ServiceManager/CalculatorServiceProxyFactory.hpp"
#include "Kiv/System/Rsc/Tests/ServiceManager/CalculatorServiceStub.hpp"
#include "Kiv/System/Rsc/Tests/ServiceManager/EchoServiceProxyFactory.hpp"
#include "Kiv/System/Rsc/Tests/ServiceManager/EchoServiceStub.hpp"
#include "Kiv/System/Rsc/Tests/ServiceManager/SecuredServiceProxyFactory.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv::System::Rsc
{

template <>
struct RscServiceProxyFactoryOf<Tests::ServiceManager::ICalculatorService>
{
    using Type = Tests::ServiceManager::CalculatorServiceProxyFactory;
};

template <>
struct RscServiceProxyFactoryOf<Tests::ServiceManager::IEchoService>
{
    using Type = Tests::ServiceManager::EchoServiceProxyFactory;
};

template <>
struct RscServiceProxyFactoryOf<Tests::ServiceManager::ISecuredService>
{
    using Type = Tests::ServiceManager::SecuredServiceProxyFactory;
};

} // namespace Kiv::System::Rsc

namespace Kiv::System::Rsc::Tests::ServiceManager
{

class CalculatorServiceImpl : public ICalculatorService
{
public:
    explicit CalculatorServiceImpl(std::int32_t origin) : origin(origin) {}
    std::int32_t Add(std::int32_t left, std::int32_t right) override { return left + right; }
    std::int32_t Origin() override { return origin; }

private:
    std::int32_t origin;
};

class EchoServiceImpl : public IEchoService
{
public:
    explicit EchoServiceImpl(std::int32_t origin) : origin(origin) {}
    std::int32_t Echo(std::int32_t value) override { return value; }
    std::int32_t Origin() override { return origin; }

private:
    std::int32_t origin;
};

// A service factory whose implementations carry the origin it was made with
// and which counts what it made and the authorizator it was handed.
template <class TImpl, class TInterface, class TStub>
class TaggedServiceFactory : public Services::RscServiceFactoryBase
{
public:
    explicit TaggedServiceFactory(std::int32_t origin, bool authorize = false, bool failing = false)
        : RscServiceFactoryBase("Kiv", authorize), origin(origin), failing(failing)
    {
    }

    TInterface* CreateServiceImpl(const char*, Services::IRscAuthorizator* authorizator) override
    {
        if (this->failing)
        {
            throw Kiv::System::Commons::InvalidOperationException("The test factory fails");
        }
        this->lastAuthorizator.store(authorizator);
        ++this->created;
        return new TImpl(this->origin);
    }

    Services::IRscServiceStub* CreateServiceStub(const char* providerName,
        Services::IRscAuthorizator* authorizator) override
    {
        return new TStub(std::unique_ptr<TInterface>(this->CreateServiceImpl(providerName, authorizator)));
    }

    std::atomic<int> created{0};
    std::atomic<Services::IRscAuthorizator*> lastAuthorizator{nullptr};

private:
    std::int32_t origin;
    bool failing;
};

using CalculatorFactory = TaggedServiceFactory<CalculatorServiceImpl, ICalculatorService, CalculatorServiceStub>;
using EchoFactory = TaggedServiceFactory<EchoServiceImpl, IEchoService, EchoServiceStub>;

// Answers with a fixed verdict and keeps the permission objects it was asked about.
class RecordingAuthorizator : public Services::IRscAuthorizator
{
public:
    explicit RecordingAuthorizator(bool allow = true) : allow(allow) {}

    bool IsServiceCallAllowed(const Kiv::System::Security::SecurityToken&, const String& objectName) override
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        this->objects.push_back(objectName.GetStdString());
        return this->allow;
    }

    std::vector<std::string> Objects() const
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        return this->objects;
    }

private:
    bool allow;
    mutable std::mutex mutex;
    std::vector<std::string> objects;
};

// The client side of a plain transport service: records what the manager
// handed it.
class RecordingProxyFactory : public CommonRemoting::IServiceProxyFactory
{
public:
    class Proxy : public CommonRemoting::IService
    {
    };

    explicit RecordingProxyFactory(const char* serviceName) : serviceName(serviceName) {}

    const char* GetServiceName() const override { return this->serviceName.c_str(); }

    CommonRemoting::IService* CreateServiceProxy(std::uint16_t serviceProviderHandle, std::uint16_t serviceHandle,
        CommonRemoting::RemotingClient* client) override
    {
        ++this->created;
        this->providerHandle = serviceProviderHandle;
        this->handle = serviceHandle;
        this->lastClient = client;
        return new Proxy();
    }

    std::string serviceName;
    int created = 0;
    std::uint16_t providerHandle = 0;
    std::uint16_t handle = 0;
    CommonRemoting::RemotingClient* lastClient = nullptr;
};

// Processes of the system inside one test process: remoting servers with
// unique names, one of them hosting the broker on a unique IPC address and
// port that every server of the test points at, and service managers over them.
class ServiceManagerTestBase : public CommonRemoting::Tests::RemotingLogTestBase
{
protected:
    using RscServiceManager = Kiv::System::Rsc::Internal::RscServiceManager;

    static constexpr const char* ManagerLogger = "Kiv.System.Rsc.Internal.RscServiceManager";

    void SetUp() override
    {
        RemotingLogTestBase::SetUp();
        // A class logger keeps the level it was bound with, and an earlier
        // test of the program may have bound the manager's under a log
        // manager at Info: let it follow this one's Debug.
        Kiv::System::Commons::Diagnostics::Logging::Loggable<RscServiceManager>::GetLog().SetLogLevel(LogLevel::None);
        CommonRemoting::Tests::EnsureClientChannel();
        this->brokerAddress = CommonRemoting::Tests::UniqueIpcName("svcmgr-broker");
        this->brokerPort = CommonRemoting::Tests::FreeTcpPort();
    }

    void TearDown() override
    {
        // Managers first (their connections and the broker proxy), then the
        // servers, whose service brokers own the provider adapters.
        this->managers.clear();
        for (auto& server : this->servers)
        {
            server->Close();
        }
        this->servers.clear();
        RemotingLogTestBase::TearDown();
    }

    // A started server; the first one made with mainProcess hosts the broker.
    CommonRemoting::IpcRemotingServer& StartServer(const std::string& prefix, bool mainProcess,
        const std::string& brokerAddress = {})
    {
        const std::string name = CommonRemoting::Tests::UniqueIpcName(prefix);
        auto server = std::make_unique<CommonRemoting::IpcRemotingServer>(name.c_str(), 0, mainProcess);
        server->SetInvariantAddresses(brokerAddress.empty() ? this->brokerAddress : brokerAddress, this->brokerPort);
        EXPECT_TRUE(server->Setup(CommonRemoting::ServerSettings(), CommonRemoting::IpcSettings("ignored", 5, 0)));
        EXPECT_TRUE(server->Start());
        this->servers.push_back(std::move(server));
        return *this->servers.back();
    }

    RscServiceManager& MakeManager(CommonRemoting::IpcRemotingServer& server)
    {
        this->managers.push_back(
            std::make_unique<RscServiceManager>(String(server.GetApplicationName()), 0, &server));
        return *this->managers.back();
    }

    // Messages of the service manager's logger.
    std::vector<std::string> ManagerMessages() const
    {
        std::vector<std::string> messages;
        for (const auto& entry : this->recorder->GetEntries())
        {
            if (entry.loggerName == ManagerLogger)
            {
                messages.push_back(entry.message);
            }
        }
        return messages;
    }

    bool Logged(const std::string& message) const
    {
        for (const std::string& logged : this->ManagerMessages())
        {
            if (logged == message)
            {
                return true;
            }
        }
        return false;
    }

    // The message of the exception of type TException that the action threw;
    // a failure when it threw nothing or something else.
    template <class TException>
    static std::string MessageOf(const std::function<void()>& action)
    {
        try
        {
            action();
        }
        catch (const TException& e)
        {
            return e.GetMessage().GetStdString();
        }
        catch (...)
        {
            ADD_FAILURE() << "another exception";
            return {};
        }
        ADD_FAILURE() << "nothing thrown";
        return {};
    }

    std::string brokerAddress;
    std::int32_t brokerPort = 0;
    std::vector<std::unique_ptr<CommonRemoting::IpcRemotingServer>> servers;
    std::vector<std::unique_ptr<RscServiceManager>> managers;
};

} // namespace Kiv::System::Rsc::Tests::ServiceManager
