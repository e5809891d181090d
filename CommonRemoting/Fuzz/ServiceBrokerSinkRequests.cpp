// Serves arbitrary bytes as the requests of one connection through the sink
// chain of a plain server (broker sink, service invocation sink) with the test
// provider registered, as handle 3 and as the default provider. The first
// byte presets the session's modes (bit 0 data tagging, bit 1 datagramming);
// the rest is what the client sent.
#include "CommonRemoting/CTestServiceProvider.hpp"
#include "CommonRemoting/Tests/DispatchTestSupport.hpp"
#include "Kiv/AppDomain.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

#include <cstddef>
#include <cstdint>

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
    DispatchChain chain;
    chain.broker->AddServiceProvider(new CTestServiceProvider());
    chain.broker->SetDefaultServiceProvider(new CTestServiceProvider());
    RemotingServerSession& session = chain.Open(Bytes(data + 1, data + size));
    session.SetDataTagging((data[0] & 1) != 0);
    session.SetDatagramming((data[0] & 2) != 0);
    DispatchChain::Serve(session, 100000);
    return 0;
}
