// Serves arbitrary bytes as the requests of one connection through the sink
// chain of a plain server (broker sink, service invocation sink) with the test
// provider registered, as handle 3 and as the default provider. The first
// byte presets the session's modes (bit 0 data tagging, bit 1 datagramming)
// and with bit 2 adds the IPC broker's command handlers, which take the names
// of applications, providers and services from registrants; the rest is what
// the client sent.
#include "CommonRemoting/CTestServiceProvider.hpp"
#include "CommonRemoting/IpcRemotingBroker.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/Tests/DispatchTestSupport.hpp"
#include "Kiv/AppDomain.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
using namespace CommonRemoting;
using namespace CommonRemoting::Tests;

// The library's mutexes come from the framework's service factory.
bool SetUpFramework()
{
    if (!Kiv::Singleton<Kiv::AppDomain>::IsCreated())
    {
        Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
    }
    if (!Kiv::System::Ve::Internal::ServiceFactory::IsCreated())
    {
        Kiv::System::Ve::Internal::ServiceFactory::CreateServiceFactory();
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = SetUpFramework();
    (void)ready;
    if (size < 1)
    {
        return 0;
    }
    // Declared first: the sink it adds to the chain refers to it until the
    // chain's sessions have ended.
    std::unique_ptr<IpcRemotingBroker> ipcBroker;
    DispatchChain chain;
    chain.broker->AddServiceProvider(new CTestServiceProvider());
    chain.broker->SetDefaultServiceProvider(new CTestServiceProvider());
    if ((data[0] & 4) != 0)
    {
        // Never listens: only its registrations are served.
        ipcBroker = std::make_unique<IpcRemotingBroker>(ServerSettings(), nullptr, "kiv-fuzz-broker", 0);
        if (!ipcBroker->RegisterCommandHandler(*chain.brokerSink))
        {
            std::abort();
        }
    }
    RemotingServerSession& session = chain.Open(Bytes(data + 1, data + size));
    session.SetDataTagging((data[0] & 1) != 0);
    session.SetDatagramming((data[0] & 2) != 0);
    DispatchChain::Serve(session, 100000);
    return 0;
}
