#include "Kiv/System/Rsc/Tests/RoundTrip/LoopbackServer.hpp"

#include "CommonRemoting/IpcSettings.hpp"
#include "CommonRemoting/ServerSettings.hpp"
#include "CommonRemoting/Tests/RemotingClientTestSupport.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/PlainServiceFactory.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/PlainServiceProxyFactory.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/RoundTripServiceFactory.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/RoundTripServiceProxyFactory.hpp"

#include <gtest/gtest.h>

namespace Kiv::System::Rsc::Tests::RoundTrip
{

bool RecordingAuthorizator::IsServiceCallAllowed(const Security::SecurityToken& token, const String& objectName)
{
    std::lock_guard<std::mutex> guard(this->mutex);
    this->tokens.push_back(token);
    this->objects.push_back(objectName.GetStdString());
    return this->allow;
}

std::vector<Security::SecurityToken> RecordingAuthorizator::Tokens() const
{
    std::lock_guard<std::mutex> guard(this->mutex);
    return this->tokens;
}

std::vector<std::string> RecordingAuthorizator::Objects() const
{
    std::lock_guard<std::mutex> guard(this->mutex);
    return this->objects;
}

LoopbackServer::LoopbackServer(Services::IRscAuthorizator* authorizator, Services::IRscServiceFactory* roundTripFactory)
    : name(CommonRemoting::Tests::UniqueIpcName("rsc")), server(this->name.c_str(), 0, false)
{
    EXPECT_TRUE(this->server.Setup(CommonRemoting::ServerSettings(), CommonRemoting::IpcSettings("ignored", 5, 0)));
    this->adapter = new Internal::Remoting::RscServiceProviderAdapter(ProviderName, authorizator, true, 0);
    this->adapter->AddServiceFactory(
        RoundTripServiceProxyFactory::GetInstance().GetServiceName(),
        roundTripFactory != nullptr ? roundTripFactory : &RoundTripServiceFactory::GetInstance());
    this->adapter->AddServiceFactory(
        PlainServiceProxyFactory::GetInstance().GetServiceName(), &PlainServiceFactory::GetInstance());
    this->providerHandle = this->server.GetOwnServiceBroker().AddServiceProvider(this->adapter);
    EXPECT_NE(this->providerHandle, 0);
    EXPECT_TRUE(this->server.Start());
}

LoopbackServer::~LoopbackServer()
{
    this->server.Close();
}

} // namespace Kiv::System::Rsc::Tests::RoundTrip
