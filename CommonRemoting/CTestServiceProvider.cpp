#include "CommonRemoting/CTestServiceProvider.hpp"

#include "CommonRemoting/CCommonRemotingTestService.hpp"
#include "CommonRemoting/CDataMarshallingTestService.hpp"

namespace CommonRemoting
{

CTestServiceProvider::CTestServiceProvider() : Remoting2ServiceProvider(ProviderName, true, 0)
{
    AddService(&CCommonRemotingTestService::CreateInstance, CCommonRemotingTestService::ServiceName);
    AddService(&CDataMarshallingTestService::CreateInstance, CDataMarshallingTestService::ServiceName);
}

} // namespace CommonRemoting
