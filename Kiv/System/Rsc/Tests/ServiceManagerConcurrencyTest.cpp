#include "Kiv/System/Rsc/Tests/ServiceManager/ServiceManagerTestSupport.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Kiv::System::Rsc::Tests::ServiceManager;
using Kiv::System::Rsc::Services::IRscService;

namespace
{

const char* const CalculatorName = "Kiv.System.Rsc.Tests.ServiceManager.ICalculatorService";
const char* const EchoName = "Kiv.System.Rsc.Tests.ServiceManager.IEchoService";

using ServiceManagerConcurrencyTest = ServiceManagerTestBase;

} // namespace

// The service tables had no lock: a pool thread looking a service up while a
// component still published read a map in the middle of an insertion (the
// ThreadSanitizer build reports that race; the others may crash).
TEST_F(ServiceManagerConcurrencyTest, LookupsWhilePublishingAreSafe)
{
    auto& server = StartServer("svcmgr-load", true);
    auto& manager = MakeManager(server);
    constexpr int Providers = 60;
    std::vector<std::string> providers;
    for (int i = 0; i < Providers; ++i)
    {
        providers.push_back("Load" + std::to_string(i));
    }
    CalculatorFactory calculator(1);
    EchoFactory echo(2);
    std::atomic<bool> done{false};

    std::thread publisher([&] {
        ::pthread_setname_np(::pthread_self(), "TestPublisher");
        for (const std::string& provider : providers)
        {
            manager.PublishService(provider.c_str(), CalculatorName, calculator);
            manager.PublishService(provider.c_str(), EchoName, echo);
        }
        done.store(true);
    });

    // Look up from two threads, as the transport's pool threads do.
    std::atomic<int> found{0};
    auto lookups = [&] {
        int round = 0;
        while (!done.load() || round < Providers)
        {
            const std::string& provider = providers[static_cast<std::size_t>(round++ % Providers)];
            std::unique_ptr<IRscService> service(
                manager.GetService(provider.c_str(), CalculatorServiceProxyFactory::GetInstance()));
            if (service != nullptr)
            {
                EXPECT_EQ(dynamic_cast<ICalculatorService&>(*service).Add(1, 2), 3);
                ++found;
            }
            delete manager.GetLocalRscService(provider.c_str(), EchoName);
        }
    };
    std::thread otherReader([&] {
        ::pthread_setname_np(::pthread_self(), "TestReader");
        lookups();
    });
    lookups();
    publisher.join();
    otherReader.join();

    EXPECT_GT(found.load(), 0);
    for (const std::string& provider : providers)
    {
        std::unique_ptr<IRscService> service(
            manager.GetService(provider.c_str(), EchoServiceProxyFactory::GetInstance()));
        ASSERT_NE(service, nullptr) << provider;
        EXPECT_EQ(dynamic_cast<IEchoService&>(*service).Origin(), 2);
    }
}
