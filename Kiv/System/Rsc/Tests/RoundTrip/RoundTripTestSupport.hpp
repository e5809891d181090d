#pragma once

#include "Kiv/System/Rsc/Services/IRscAuthorizator.hpp"
#include "Kiv/System/Rsc/Services/IRscServiceStub.hpp"
#include "Kiv/System/Rsc/Services/RscClient.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/InMemoryServer.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/RoundTripServiceFactory.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/RoundTripServiceImpl.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/RoundTripServiceProxy.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/RoundTripServiceProxyFactory.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/RoundTripServiceSecurityStub.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/RoundTripServiceStub.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::System::Rsc::Tests::RoundTrip
{

// Records what it was asked and answers as told.
class RecordingAuthorizator : public Services::IRscAuthorizator
{
public:
    bool IsServiceCallAllowed(const Security::SecurityToken& token, const String& objectName) override
    {
        tokens.push_back(token);
        objects.push_back(objectName.GetStdString());
        return allow;
    }

    bool allow = true;
    std::vector<Security::SecurityToken> tokens;
    std::vector<std::string> objects;
};

// A proxy of the round-trip service whose calls reach, over an in-memory
// connection, a stub that the service's own factory created (so the security
// stub sits in front of the implementation).
class RoundTripFixture : public ::testing::Test
{
protected:
    RoundTripFixture()
    {
        stub.reset(RoundTripServiceFactory::GetInstance().CreateServiceStub("Kiv", &authorizator));
        server.stub = stub.get();
        proxy.reset(RoundTripServiceProxyFactory::GetInstance().CreateServiceProxy(3, server.serviceHandle, client));
    }

    IRoundTripService& Service() { return *proxy; }
    RoundTripServiceImpl& Implementation()
    {
        return dynamic_cast<RoundTripServiceImpl&>(dynamic_cast<RoundTripServiceStub&>(*stub).GetImplementation());
    }
    // The bytes between the 16-byte header and the end tag of the last request
    // or response.
    static std::vector<std::uint8_t> Body(const std::vector<std::uint8_t>& message)
    {
        EXPECT_GE(message.size(), 17u);
        EXPECT_EQ(message.back(), 0xFF);
        return std::vector<std::uint8_t>(message.begin() + 16, message.end() - 1);
    }

    RecordingAuthorizator authorizator;
    InMemoryServer server;
    Services::RscClient client{server};
    std::unique_ptr<Services::IRscServiceStub> stub;
    std::unique_ptr<RoundTripServiceProxy> proxy;
};

} // namespace Kiv::System::Rsc::Tests::RoundTrip
