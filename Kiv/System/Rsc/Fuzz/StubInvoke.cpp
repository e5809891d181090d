// Serves arbitrary bytes as the arguments of a call to a generated service
// stub, as a remoting server does: a server session over memory, the stub
// adapter, the RSC server context, the generated stub that reads the
// arguments (strings, numbers, streams), calls the implementation and writes
// the answer. Any service that has a generated stub joins the table below.
// The first byte picks the service (bits 0-1: plain stubs, then stubs behind
// their generated security stubs) and whether the call carries a security
// token (bit 2; odd tokens are allowed every method, even ones none); the second the method number; the rest is the
// request's body. Bad input must end in an aborted request or connection,
// never in a crash, a hang or an unbounded allocation.
#include "CommonRemoting/Channel.hpp"
#include "CommonRemoting/ChannelInfo.hpp"
#include "CommonRemoting/RemotingCommand.hpp"
#include "CommonRemoting/RemotingHeader.hpp"
#include "CommonRemoting/RemotingServerContext.hpp"
#include "CommonRemoting/RemotingServerSession.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/Tests/ServerSideTestSupport.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Tests/FuzzProcessOnce.hpp"
#include "Kiv/System/Rsc/Internal/Remoting/RscServiceStubAdapter.hpp"
#include "Kiv/System/Rsc/Services/IRscAuthorizator.hpp"
#include "Kiv/System/Rsc/Tests/RemoteServiceManager/ProbeServiceImpl.hpp"
#include "Kiv/System/Rsc/Tests/RemoteServiceManager/ProbeServiceSecurityStub.hpp"
#include "Kiv/System/Rsc/Tests/RemoteServiceManager/ProbeServiceStub.hpp"
#include "Kiv/System/Rsc/Tests/RscTestProcess/RscTestServiceImpl.hpp"
#include "Kiv/System/Rsc/Tests/RscTestProcess/RscTestServiceSecurityStub.hpp"
#include "Kiv/System/Rsc/Tests/RscTestProcess/RscTestServiceStub.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace
{

using Kiv::System::Rsc::Services::IRscServiceStub;

// The probe sends as many bytes as a call asks for: its work is the test
// service's own, not the decoding, so it is kept small.
class BoundedProbeService : public Kiv::System::Rsc::Tests::RemoteServiceManager::ProbeServiceImpl
{
public:
    std::uint32_t Download(std::uint32_t length, Kiv::System::Rsc::Services::RscStreamAdapter& content) override
    {
        return ProbeServiceImpl::Download(length % 4096, content);
    }
};

// Allows the calls of odd tokens, so that both answers of a check are served.
class OddTokensAuthorizator : public Kiv::System::Rsc::Services::IRscAuthorizator
{
public:
    bool IsServiceCallAllowed(const Kiv::System::Security::SecurityToken& token, const Kiv::String&) override
    {
        return (token & 1) != 0;
    }
};

OddTokensAuthorizator authorizator;

// A stub with a fresh implementation behind it, per service of the table.
const std::vector<std::function<std::shared_ptr<IRscServiceStub>()>>& Services()
{
    using namespace Kiv::System::Rsc::Tests;
    static const std::vector<std::function<std::shared_ptr<IRscServiceStub>()>> services{
        [] {
            return std::make_shared<RscTestProcess::RscTestServiceStub>(
                std::make_unique<RscTestProcess::RscTestServiceImpl>());
        },
        [] {
            return std::make_shared<RemoteServiceManager::ProbeServiceStub>(std::make_unique<BoundedProbeService>());
        },
        [] {
            using Secured = RscTestProcess::RscTestServiceSecurityStub<RscTestProcess::RscTestServiceImpl>;
            return std::make_shared<RscTestProcess::RscTestServiceStub>(
                std::make_unique<Secured>("Kiv", "IRscTestService", &authorizator));
        },
        [] {
            using Secured = RemoteServiceManager::ProbeServiceSecurityStub<BoundedProbeService>;
            return std::make_shared<RemoteServiceManager::ProbeServiceStub>(
                std::make_unique<Secured>("Kiv", "IProbeService", &authorizator));
        },
    };
    return services;
}

// The channel of the listener the calls arrive on, made once.
struct Listener
{
    Listener() : channel(settings) { this->channel.Create(false); }

    CommonRemoting::ServerSettings settings;
    CommonRemoting::Channel channel;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Kiv::System::Commons::Tests::SetUpFuzzProcessOnce();
    static Listener listener;
    if (size < 2)
    {
        return 0;
    }
    const std::uint8_t mode = data[0];
    const CommonRemoting::ChannelInfo channelInfo(
        CommonRemoting::ChannelKind::Tcp, "tcp://127.0.0.1:41100", true, true, 7);
    auto endPoint = std::make_shared<CommonRemoting::Tests::MemoryEndPoint>(
        listener.settings, std::vector<std::uint8_t>(data + 2, data + size), channelInfo);
    CommonRemoting::RemotingServerSession session(0x1234, listener.settings, endPoint, listener.channel);
    session.SetDataTagging(true);
    CommonRemoting::RemotingServerContext context(session);
    context.header.command = static_cast<std::uint16_t>(CommonRemoting::RemotingCommand::InvokeService);
    context.header.versionAndFlags = static_cast<std::uint16_t>(4 | CommonRemoting::RemotingHeader::DataTaggingFlag);
    if ((mode & 4) != 0)
    {
        context.MakeSecure(mode >> 3);
    }
    const auto& services = Services();
    Kiv::System::Rsc::Internal::Remoting::RscServiceStubAdapter adapter(services[mode & 3]());
    try
    {
        (void)context.Run([&] { adapter.Invoke(data[1], context); });
    }
    catch (const Kiv::Exception&)
    {
        // Refused by the system's own error.
    }
    session.SetSecurityContext(nullptr);
    return 0;
}
