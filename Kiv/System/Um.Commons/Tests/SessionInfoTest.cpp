#include "Kiv/System/Um.Commons/Internal/PasswordInfo.hpp"
#include "Kiv/System/Um.Commons/Modules/UmModuleBase.hpp"
#include "Kiv/System/Um.Commons/SessionInfo.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"

#include <gtest/gtest.h>

using Kiv::String;
using Kiv::System::Um::Commons::SessionInfo;

namespace
{

TEST(SessionInfoTest, RolesOnlyInfoHasNoUserAndZeroChannel)
{
    const SessionInfo info(SessionInfo::RoleNames{"a", "b", "a"});
    EXPECT_TRUE(info.GetUserName().empty());
    EXPECT_EQ(info.GetSecurityToken(), 0u);
    EXPECT_EQ(info.GetGatewayID(), 0u);
    EXPECT_EQ(info.GetSecurityMode(), 0u);
    EXPECT_EQ(info.GetRoles().size(), 3u);
}

TEST(SessionInfoTest, ExtensionPropertiesAreCaseSensitiveAndCopiesIndependent)
{
    SessionInfo info("user", 5, "object", 2, 0x1234);
    info.SetExtensionProperty("k", "a");
    info.SetExtensionProperty("k", "b");
    EXPECT_EQ(info.GetExtensionProperty("k"), "b");
    EXPECT_THROW(info.GetExtensionProperty("K"), Kiv::System::Commons::ArgumentException);

    SessionInfo copy(info);
    copy.SetExtensionProperty("k", "c");
    EXPECT_EQ(info.GetExtensionProperty("k"), "b");

    EXPECT_TRUE(info.DeleteExtensionProperty("k"));
    EXPECT_FALSE(info.DeleteExtensionProperty("k"));
    String value = "untouched";
    EXPECT_FALSE(info.TryGetExtensionProperty("k", value));
    EXPECT_EQ(value, "untouched");
}

TEST(PasswordInfoTest, DefaultIsExpiredWithDefaultPassword)
{
    using namespace Kiv::System::Um::Commons::Internal;
    const PasswordInfo info;
    EXPECT_EQ(info.GetPasswordExpirationState(), PasswordExpirationState::Expired);
    EXPECT_EQ(info.GetSetTimeToExpire(), 0);
    EXPECT_TRUE(info.GetIsUsingDefaultPassword());
}

namespace Nested::Deeper
{
class SampleModule : public Kiv::System::Um::Commons::Modules::UmModuleBase
{
public:
    void Start(const String&) override {}
    void Stop() override {}
};
} // namespace Nested::Deeper

TEST(UmModuleBaseTest, NameIsDottedFullClassName)
{
    Nested::Deeper::SampleModule module;
    const String name = module.GetModuleName();
    EXPECT_NE(name.find("Nested.Deeper.SampleModule"), String::npos) << name;
    EXPECT_EQ(name.find("::"), String::npos) << name;
}

} // namespace
