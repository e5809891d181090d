// An in-process call through a generated security stub, with a security
// context current and an authorizator that allows everything, against the
// direct virtual call on the implementation: what the authorisation check
// costs a call that passes it. The stub is generated from the plain test
// service's description; its factory would put the same stub in front of the
// implementation when the service demands authorisation.
#include <benchmark/benchmark.h>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"
#include "Kiv/System/Rsc/Benchmarks/AllocationCounter.hpp"
#include "Kiv/System/Rsc/Services/IRscAuthorizator.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/IPlainService.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/PlainServiceImpl.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/PlainServiceProxyFactory.hpp"
#include "Kiv/System/Rsc/Tests/RoundTrip/PlainServiceSecurityStub.hpp"
#include "Kiv/System/Security/SecurityContext.hpp"
#include "Kiv/System/Security/SecurityToken.hpp"

#include <cstdint>

namespace
{

using Kiv::System::Commons::Benchmarks::RatioReporter;
using Kiv::System::Rsc::Benchmarks::GetAllocationCount;
using Kiv::System::Rsc::Services::IRscAuthorizator;
using Kiv::System::Rsc::Tests::RoundTrip::IPlainService;
using Kiv::System::Rsc::Tests::RoundTrip::PlainServiceImpl;
using Kiv::System::Rsc::Tests::RoundTrip::PlainServiceProxyFactory;
using Kiv::System::Rsc::Tests::RoundTrip::PlainServiceSecurityStub;
using Kiv::System::Security::SecurityContext;
using Kiv::System::Security::SecurityToken;

class AllowEverything : public IRscAuthorizator
{
public:
    bool IsServiceCallAllowed(const SecurityToken& token, const Kiv::String& objectName) override
    {
        benchmark::DoNotOptimize(token);
        benchmark::DoNotOptimize(objectName.c_str());
        return true;
    }
};

// Calls Twice through the interface; the pointer is hidden from the optimiser
// so that both sides pay the same virtual dispatch.
void CallThrough(benchmark::State& state, IPlainService& service)
{
    IPlainService* target = &service;
    benchmark::DoNotOptimize(target);
    const SecurityToken token = 0x2A17;
    SecurityContext context(token);
    std::int32_t value = 1;
    const std::uint64_t before = GetAllocationCount();
    for (auto _ : state)
    {
        value = target->Twice(value) & 0xFFFF;
        benchmark::DoNotOptimize(value);
    }
    state.counters["allocs_per_call"] = benchmark::Counter(
        static_cast<double>(GetAllocationCount() - before), benchmark::Counter::kAvgIterations);
}

void BM_RscSecurityStubCall(benchmark::State& state)
{
    AllowEverything authorizator;
    PlainServiceSecurityStub<PlainServiceImpl> stub(
        "Kiv", PlainServiceProxyFactory::GetInstance().GetServiceName(), &authorizator);
    CallThrough(state, stub);
}
BENCHMARK(BM_RscSecurityStubCall);

void BM_DirectVirtualCall(benchmark::State& state)
{
    PlainServiceImpl implementation;
    CallThrough(state, implementation);
}
BENCHMARK(BM_DirectVirtualCall);

const bool registered =
    RatioReporter::Register("rsc_security_stub_call", "BM_RscSecurityStubCall", "BM_DirectVirtualCall");

} // namespace
