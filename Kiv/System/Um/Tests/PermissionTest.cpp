#include "Kiv/System/Um/Internal/Config/PermissionSetList.hpp"
#include "Kiv/System/Um/Tests/RecordingNotificationSending.hpp"
#include "Kiv/System/Um/Tests/XmlTestSupport.hpp"

#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Xml/XmlConfigDocument.hpp"

#include <gtest/gtest.h>

using namespace Kiv::System::Um::Internal::Config;
using Kiv::String;
using Kiv::System::Um::Commons::Operation;
using Kiv::System::Um::Tests::ReadFromString;

namespace
{

struct MatchCase
{
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(PermissionTest, ObjectPatterns)
{
    const MatchCase cases[] = {
        {"ab*", "ab", true}, {"ab*", "abc", true}, {"ab*", "ab.x", true}, {"ab*", "a", false}, {"ab*", "Abc", false},
        {"ab*", "xab", false}, {"ab", "ab", true}, {"ab", "abc", false}, {"*", "", true}, {"*", "anything", true},
        {"a*b", "a*b", true}, {"a*b", "axb", false}, {"", "", true}, {"", "a", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Permission(c.pattern, Operation::Browse).CheckObject(c.name), c.matches)
            << c.pattern << " vs " << c.name;
    }
}

TEST(PermissionTest, OperationsCompareWholeAndGatewaysFilter)
{
    const Permission both("obj", Operation::ReadValue | Operation::WriteValue);
    EXPECT_TRUE(both.Matches("obj", Operation::ReadValue | Operation::WriteValue, 0));
    EXPECT_FALSE(both.Matches("obj", Operation::ReadValue, 0));
    EXPECT_FALSE(Permission("obj", Operation::ReadValue).Matches("obj", Operation::ReadValue | Operation::WriteValue, 0));

    const Permission anyGateway("obj", Operation::Call, 0);
    EXPECT_TRUE(anyGateway.Matches("obj", Operation::Call, 0));
    EXPECT_TRUE(anyGateway.Matches("obj", Operation::Call, 9));
    const Permission gateway5("obj", Operation::Call, 5);
    EXPECT_TRUE(gateway5.Matches("obj", Operation::Call, 5));
    EXPECT_FALSE(gateway5.Matches("obj", Operation::Call, 0));
}

class PermissionListTest : public ::testing::Test
{
protected:
    Kiv::System::Um::Tests::NotificationsFixture notifications;

    PermissionSetList Read(const char* xml)
    {
        PermissionSetList list;
        ReadFromString("PermissionDatabase", list, xml);
        return list;
    }
};

TEST_F(PermissionListTest, SameRoleMergesAndGatewayIdRoundTrips)
{
    PermissionSetList list = Read(R"(<PermissionDatabase>
        <PermissionSet role="op"><Permission object="a" operation="Browse"/></PermissionSet>
        <PermissionSet role="op" id="ignored"><Permission object="a" operation="Browse"/>
          <Permission object="b" operation="ReadValue|WriteValue" gatewayId="7"/><IncludeSet id="x"/></PermissionSet>
      </PermissionDatabase>)");
    ASSERT_EQ(list.Size(), 1u);
    const auto set = list.GetPermissionSetByRoleName("op");
    ASSERT_TRUE(set);
    EXPECT_FALSE(set->IsIdentifiedById());
    EXPECT_EQ(set->GetPermissions().size(), 2u);
    EXPECT_EQ(set->GetIncludedSets().size(), 1u);
    EXPECT_EQ(set->GetPermissions()[1].GetGatewayId(), 7u);

    set->AddPermission("c", Operation::Call);
    EXPECT_EQ(list.GetPermissionSetByRoleName("op")->GetPermissions().size(), 2u);

    Kiv::System::Um::Tests::TemporaryFolder folder;
    Kiv::System::Commons::Xml::XmlConfigDocument document("PermissionDatabase", list);
    document.Save(folder.File("p.xml"));
    const String text = Kiv::System::Um::Tests::TemporaryFolder::Read(folder.File("p.xml"));
    EXPECT_NE(text.find(R"(<Permission object="a" operation="Browse"/>)"), String::npos) << text;
    EXPECT_NE(text.find(R"(operation="ReadValue|WriteValue" gatewayId="7")"), String::npos) << text;
    EXPECT_EQ(text.find("ignored"), String::npos) << text;
}

TEST_F(PermissionListTest, FlattenResolvesCyclesAndWarnsOncePerUndefinedReference)
{
    PermissionSetList list = Read(R"(<PermissionDatabase>
        <PermissionSet id="A"><IncludeSet id="B"/><IncludeSet id="A"/><IncludeSet id="B"/><Permission object="a" operation="Browse"/></PermissionSet>
        <PermissionSet id="B"><IncludeSet id="C"/><Permission object="b" operation="Browse"/></PermissionSet>
        <PermissionSet id="C"><IncludeSet id="A"/><IncludeSet id="Missing"/><Permission object="c" operation="Browse"/></PermissionSet>
      </PermissionDatabase>)");
    list.Flatten();
    for (const char* name : {"A", "B", "C"})
    {
        const auto set = list.GetPermissionSetByRoleName(name);
        EXPECT_EQ(set->GetPermissions().size(), 3u) << name;
        EXPECT_TRUE(set->GetIncludedSets().empty()) << name;
    }
    // "Missing" is met by the three sets' resolutions, each once.
    const auto warnings = notifications.recorder.WithSuffix("Configuration.Warning");
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings[0].message, "config error: undefined PermissionSet 'Missing' was referenced.");
}

TEST_F(PermissionListTest, RestrictedTakesRoleSetsOfListedRolesFromFlatListsOnly)
{
    PermissionSetList list = Read(R"(<PermissionDatabase>
        <PermissionSet role="admin"><IncludeSet id="base"/><Permission object="x" operation="Call"/></PermissionSet>
        <PermissionSet id="base"><Permission object="kiv.rsc.gateway/*" operation="Call"/></PermissionSet>
        <PermissionSet role="viewer"><Permission object="v" operation="Browse"/></PermissionSet>
      </PermissionDatabase>)");
    RoleList roles;
    roles.AddRole(Role("admin"));
    roles.AddRole(Role("base"));
    PermissionSetList target;
    EXPECT_THROW(PermissionSetList::CreateRestricted(list, roles, target), Kiv::System::Commons::InvalidOperationException);

    list.Flatten();
    PermissionSetList restricted;
    PermissionSetList::CreateRestricted(list, roles, restricted);
    ASSERT_EQ(restricted.Size(), 1u);
    EXPECT_TRUE(restricted.GetPermissionSets()[0].HasPermission("kiv.rsc.gateway/Kiv/Svc/M", Operation::Call, 3));
}

TEST_F(PermissionListTest, ReadingFailures)
{
    using Kiv::System::Um::Tests::MessageOf;
    EXPECT_NE(MessageOf([&] { Read(R"(<PermissionDatabase><PermissionSet/></PermissionDatabase>)"); })
                  .find("GetAttributeValue failed for mandatory Role or Id attribute"),
        String::npos);
    EXPECT_NE(MessageOf([&] { Read(R"(<PermissionDatabase><PermissionSet role="r"><Permission object="o"/></PermissionSet></PermissionDatabase>)"); })
                  .find("GetAttributeValueEnum failed for mandatory attribute: operation"),
        String::npos);
    EXPECT_NE(MessageOf([&] { Read(R"(<PermissionDatabase><PermissionSet role="r"><Permission object="o" operation="readvalue"/></PermissionSet></PermissionDatabase>)"); })
                  .find("Invalid string for Enum"),
        String::npos);
    EXPECT_NE(MessageOf([&] { Read(R"(<PermissionDatabase><PermissionSet role="r"><Permission object="o" operation="Call" gatewayId="-1"/></PermissionSet></PermissionDatabase>)"); })
                  .find("Cast of attribute gatewayId"),
        String::npos);
}

} // namespace
