#pragma once

#include "CommonRemoting/RemotingServiceBase.hpp"

#include <cstdint>

namespace CommonRemoting
{

// Test service of the transport: request and connection aborts and byte
// arrays in both directions. Stateless; every session gets its own instance.
class CCommonRemotingTestService : public RemotingServiceBase
{
public:
    static constexpr const char* ServiceName = "Ubo.CommonRemoting.Zorl.Test.Services.ICommonRemotingTestService";

    enum Method : int
    {
        AbortRequestTest = 1,
        AbortConnectionTest = 2,
        WriteArrayTest = 3,
        ReadArrayTest = 4
    };

    static RemotingServiceBase* CreateInstance();

    using RemotingServiceBase::Invoke;
    // A method number outside the table aborts the request with 0x40000003.
    void Invoke(int methodHandle, RemotingServerContext& context) override;

private:
    // Reads n array bytes in pieces of at most 64; with check, a byte off the
    // pattern aborts the request with 0x2000000a (the rest of the array is
    // dropped first, so that the connection can go on).
    static void ReadData(RemotingServerContext& context, std::uint32_t n, bool check);
    // n elements, each tag 5 and one byte: the pattern with increment, else 0.
    static void WriteData(RemotingServerContext& context, std::uint32_t n, bool increment);
};

} // namespace CommonRemoting
