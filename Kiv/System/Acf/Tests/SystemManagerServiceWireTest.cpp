// What the system manager services put on the wire: the component record of
// the public service and the factories' names.
#include "Kiv/System/Acf/Services/ComponentInfo.hpp"
#include "Kiv/System/Acf/Services/Internal/SystemManagerServiceFactory.hpp"
#include "Kiv/System/Acf/Services/Internal/SystemManagerServiceImpl.hpp"
#include "Kiv/System/Acf/Services/Internal/SystemManagerServiceProxyFactory.hpp"
#include "Kiv/System/Acf/Services/SystemManagerServiceFactory.hpp"
#include "Kiv/System/Acf/Services/SystemManagerServiceImpl.hpp"
#include "Kiv/System/Acf/Services/SystemManagerServiceProxyFactory.hpp"
#include "Kiv/System/Rsc/Services/RscCodec.hpp"
#include "Kiv/System/Rsc/Tests/RscWireTestSupport.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace Kiv::System::Acf::Services::Tests
{
namespace
{

using Rsc::Services::Tests::Bytes;
using Rsc::Services::Tests::Encode;
using Rsc::Services::Tests::WireReader;
using Rsc::Services::Tests::WireSettings;

// Regression: the record carried a system-component flag and the required
// flag as fields 5 and 6; the service's clients read required and enabled.
TEST(SystemManagerServiceWireTest, ComponentInfoEndsWithTheRequiredAndTheEnabledFlag)
{
    ComponentInfo info;
    info.componentName = "Kiv.Demo.Producer";
    info.componentType = "Kiv::System::Acf::Tests::Demo::DemoComponent";
    info.libraryName = "Demo";
    info.startOrder = 0x01020304;
    info.isRequired = true;
    info.isEnabled = false;
    const WireSettings tagged;
    const Bytes written = Encode(tagged, [&](Rsc::Services::RscWriter& writer) { writer.Write(info); });
    ASSERT_GT(written.size(), 12u);
    EXPECT_EQ((Bytes{0x12, 0x06, 0x00}), Bytes(written.begin(), written.begin() + 3)) << "struct of 6 fields";
    EXPECT_EQ((Bytes{0x09, 0x04, 0x03, 0x02, 0x01, 0x02, 0x01, 0x02, 0x00}), Bytes(written.end() - 9, written.end()))
        << "Uint32 start order, Bool required, Bool enabled";

    WireReader reader(written, tagged);
    ComponentInfo read;
    Rsc::Services::RscCodec<ComponentInfo>::Read(reader.Get(), read);
    EXPECT_EQ("Kiv.Demo.Producer", read.componentName.ToString());
    EXPECT_EQ("Kiv::System::Acf::Tests::Demo::DemoComponent", read.componentType.ToString());
    EXPECT_EQ("Demo", read.libraryName.ToString());
    EXPECT_EQ(0x01020304u, read.startOrder);
    EXPECT_TRUE(read.isRequired);
    EXPECT_FALSE(read.isEnabled);
}

TEST(SystemManagerServiceWireTest, FactoriesCarryTheServiceNamesAndTheProviderKiv)
{
    EXPECT_STREQ("Kiv.System.Acf.Services.ISystemManagerService",
        SystemManagerServiceProxyFactory::GetInstance().GetServiceName());
    EXPECT_STREQ("Kiv.System.Acf.Services.Internal.ISystemManagerService",
        Internal::SystemManagerServiceProxyFactory::GetInstance().GetServiceName());
    EXPECT_STREQ("Kiv", SystemManagerServiceFactory::GetInstance().GetName());
    EXPECT_STREQ("Kiv", Internal::SystemManagerServiceFactory::GetInstance().GetName());
    EXPECT_FALSE(SystemManagerServiceFactory::GetInstance().IsAuthorizationRequired());
    std::unique_ptr<ISystemManagerService> publicImpl(
        SystemManagerServiceFactory::GetInstance().CreateServiceImpl("Kiv", nullptr));
    EXPECT_NE(nullptr, dynamic_cast<SystemManagerServiceImpl*>(publicImpl.get()));
    std::unique_ptr<Internal::ISystemManagerService> internalImpl(
        Internal::SystemManagerServiceFactory::GetInstance().CreateServiceImpl("Kiv", nullptr));
    EXPECT_NE(nullptr, dynamic_cast<Internal::SystemManagerServiceImpl*>(internalImpl.get()));
}

// Without a system manager (a child process) every method fails with the
// singleton's error.
TEST(SystemManagerServiceWireTest, WithoutASystemManagerTheMethodsFail)
{
    SystemManagerServiceImpl service;
    try
    {
        (void)service.GetComponentInfos();
        ADD_FAILURE() << "no exception";
    }
    catch (const Kiv::Exception& e)
    {
        EXPECT_EQ("Singleton instance of type 'Kiv::System::Acf::Internal::Sm::SystemManager' was not created yet!",
            e.GetMessage());
    }
}

} // namespace
} // namespace Kiv::System::Acf::Services::Tests
