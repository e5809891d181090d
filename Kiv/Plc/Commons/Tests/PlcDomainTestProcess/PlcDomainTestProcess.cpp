// A test-only program: a process of the system without PLC domain. It reaches
// the PLC domain of the main process through its PLC domain proxy: it
// registers a PLC component "C" that also provides conditions, a condition
// provider "N" with the neutral answers, and a PLC domain proxy component "P"
// whose PLC events it prints ("public stopping", "internal stopping <reason>").
//
//   PlcDomainTestProcess --name NAME --settings PATH
//
// Prints "ready" once all are registered; SIGTERM ends it with exit code 0.
#include "Kiv/Plc/Commons/Domain/IPlcComponent.hpp"
#include "Kiv/Plc/Commons/Domain/IPlcConditionProviderComponent.hpp"
#include "Kiv/Plc/Commons/Domain/PlcConditionProviderBase.hpp"
#include "Kiv/Plc/Commons/Domain/PlcDomainProxy.hpp"
#include "Kiv/Plc/Commons/Internal/Domain/PlcDomainProxy.hpp"
#include "Kiv/Plc/Commons/Tests/PlcDomainFixtures.hpp"
#include "Kiv/System/Commons/Tests/TestProgramEnvironment.hpp"
#include "Kiv/System/Commons/Tests/TestProgramMain.hpp"
#include "Kiv/System/Rsc/Tests/RscManagerScope.hpp"

#include <cstdio>
#include <string>
#include <string_view>

namespace
{

using namespace Kiv::Plc::Commons::Domain;
using Kiv::Plc::Commons::Services::Internal::DelayTimeoutBehaviour;
using Kiv::Plc::Commons::Tests::FixtureApplication;
using Kiv::Plc::Commons::Tests::FixturePlainComponent;
using Kiv::Plc::Commons::Tests::FixturePlainLibrary;
using Kiv::Plc::Commons::Tests::FixturePlcComponent;
using InternalProxy = Kiv::Plc::Commons::Internal::Domain::PlcDomainProxy;

struct Options
{
    std::string name;
    std::string settings;
    std::int32_t port = 0;
    bool mainProcess = false;

    static bool Parse(int argc, const char* const* argv, Options& options, std::string& error)
    {
        for (int index = 1; index < argc; ++index)
        {
            const std::string_view argument(argv[index]);
            if (argument == "--name" && index + 1 < argc)
            {
                options.name = argv[++index];
            }
            else if (argument == "--settings" && index + 1 < argc)
            {
                options.settings = argv[++index];
            }
            else
            {
                error = "unknown argument: " + std::string(argument);
                return false;
            }
        }
        if (options.name.empty())
        {
            error = "--name is required";
            return false;
        }
        return true;
    }
    static const char* Usage() { return "PlcDomainTestProcess --name NAME --settings PATH"; }
};

bool WriteLine(const std::string& line)
{
    return std::fputs((line + "\n").c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
}

// Refuses the set-up and delays the start, so that the caller sees what
// travelled back.
class DelayingProvider : public PlcConditionProviderBase
{
public:
    bool ShouldDelayPlcStart(std::uint32_t& timeout, DelayTimeoutBehaviour& behaviour, Reason& reason) override
    {
        timeout = 1500;
        behaviour = DelayTimeoutBehaviour::Suspend;
        reason = "waiting for the drive";
        return true;
    }
};

class RemotePlcComponent : public FixturePlcComponent, public IPlcConditionProviderComponent
{
public:
    using FixturePlcComponent::FixturePlcComponent;
    DcgResult SetupPlc(bool, PlcStartKind startKind) override
    {
        return DcgResult::CreateRefused("start kind " + std::to_string(static_cast<int>(startKind)) + " refused");
    }
    IPlcConditionProvider& GetPlcConditionProvider() override { return provider; }

private:
    DelayingProvider provider;
};

class NeutralComponent : public FixturePlainComponent, public IPlcConditionProviderComponent
{
public:
    using FixturePlainComponent::FixturePlainComponent;
    IPlcConditionProvider& GetPlcConditionProvider() override { return provider; }

private:
    PlcConditionProviderBase provider;
};

class EventPrinter
{
public:
    void Stopping() { WriteLine("public stopping"); }
    void StoppingWithReason(PlcStopReason reason) { WriteLine("internal stopping " + std::to_string(static_cast<int>(reason))); }
};

int Serve(const Options& options, const sigset_t& stopSignals)
{
    Kiv::System::Commons::Tests::TestProgramEnvironment environment("PlcDomainTestProcessStderr");
    // The components outlive the RSC manager, which serves their services
    // until it is disposed.
    FixtureApplication application;
    FixturePlainLibrary library(Kiv::Singleton<Kiv::AppDomain>::GetInstance());
    RemotePlcComponent component(application, library, "C");
    NeutralComponent neutral(application, library, "N");
    FixturePlainComponent proxyComponent(application, library, "P");
    EventPrinter printer;
    PlcDomainProxy::CreateInstance();
    InternalProxy::CreateInstance();
    {
        Kiv::System::Rsc::Tests::RscManagerScope rscManager(options);
        PlcDomainProxy& proxy = PlcDomainProxy::GetInstance();
        proxy.PlcStopping.Add(Kiv::delegate<void()>(&printer, &EventPrinter::Stopping));
        InternalProxy::GetInstance().PlcStopping.Add(
            Kiv::delegate<void(PlcStopReason)>(&printer, &EventPrinter::StoppingWithReason));
        proxy.SubscribeServices(false);
        proxy.RegisterComponent(component, false);
        proxy.RegisterComponent(neutral, false);
        proxy.RegisterProxyComponent(proxyComponent);
        if (!WriteLine("ready"))
        {
            return Kiv::System::Commons::Tests::TestProgramFailed;
        }
        Kiv::System::Commons::Tests::WaitForStopSignal("PlcDomainTestProcess", stopSignals);
    }
    InternalProxy::DisposeInstance();
    PlcDomainProxy::DisposeInstance();
    return Kiv::System::Commons::Tests::TestProgramStopped;
}

} // namespace

int main(int argc, char** argv)
{
    return Kiv::System::Commons::Tests::RunTestProgram<Options>("PlcDomainTestProcess", argc, argv, Serve);
}
