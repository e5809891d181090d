#pragma once

#include "Kiv/System/Rsc/Services/IRscServiceFactory.hpp"

#include <cstdint>
#include <mutex>
#include <vector>

namespace Kiv::System::Rsc::Tests::RoundTrip
{

// What the server side of a loopback call saw on the wire: the request's body
// (between its header and its end tag) and the response up to its end tag.
class WireCapture
{
public:
    using Bytes = std::vector<std::uint8_t>;

    // The length of the next request body: the capturing stub takes exactly
    // that much off the connection before the generated stub reads it.
    void ExpectRequestBody(std::size_t length);
    std::size_t ExpectedRequestBody();
    void Record(int method, Bytes requestBody, Bytes response);

    int LastMethod();
    Bytes LastRequestBody();
    // The response header (16 bytes) and body, without the end tag.
    Bytes LastResponse();

private:
    std::mutex mutex;
    std::size_t expectedRequestBody = 0;
    int lastMethod = -1;
    Bytes lastRequestBody;
    Bytes lastResponse;
};

// The round-trip service's generated factory with a stub in front of the
// generated stub that takes the request's body off the connection into
// memory, serves the generated stub from there and records what it answered
// before passing it on: the bytes of a real call, with every class real.
class CapturingServiceFactory : public Services::IRscServiceFactory
{
public:
    explicit CapturingServiceFactory(WireCapture& capture) : capture(capture) {}

    bool IsAuthorizationRequired() const override;
    const char* GetName() const override;
    Services::IRscService* CreateServiceImpl(const char* providerName, Services::IRscAuthorizator* authorizator) override;
    Services::IRscServiceStub* CreateServiceStub(const char* providerName, Services::IRscAuthorizator* authorizator) override;

private:
    WireCapture& capture;
};

} // namespace Kiv::System::Rsc::Tests::RoundTrip
