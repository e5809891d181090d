#pragma once

#include "CommonRemoting/Remoting2ServiceProvider.hpp"

namespace CommonRemoting
{

// The provider "Test" of the transport's test services
// (CCommonRemotingTestService, CDataMarshallingTestService). No deliverable
// registers it; a test program does, with its server's broker:
//   broker.AddServiceProvider(new CTestServiceProvider());   // the broker owns it
class CTestServiceProvider : public Remoting2ServiceProvider
{
public:
    static constexpr const char* ProviderName = "Test";

    // Thread-safe, handle 0 (the broker hands one out when it is registered).
    CTestServiceProvider();
};

} // namespace CommonRemoting
