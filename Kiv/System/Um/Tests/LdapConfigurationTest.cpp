#include "Kiv/System/Um/Internal/Ldap/LdapConfiguration.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace Kiv::System::Um::Internal::Ldap;
using Kiv::String;

namespace
{

class LdapConfigurationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kiv-ldapcfg-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    String Write(const std::string& servers)
    {
        const std::string path = dir + "/ldap.xml";
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                               "<LdapConfigurationDocument schemaVersion=\"1.0\">"
                            << servers << "</LdapConfigurationDocument>\n";
        return String(path);
    }
    static std::string Read(const String& path)
    {
        std::ifstream file(path.CStr());
        std::stringstream content;
        content << file.rdbuf();
        return content.str();
    }
    static unsigned Mode(const String& path)
    {
        struct stat info{};
        EXPECT_EQ(::stat(path.CStr(), &info), 0);
        return info.st_mode & 07777;
    }

    std::string dir;
};

TEST_F(LdapConfigurationTest, FileRoundTripsWithDefaultsUuidsAndOwnerOnlyRights)
{
    const String path = Write(
        "<LdapServer hostname=\"b.example\" order=\"2\" timeout=\"60m\">"
        "<LdapLoginOptions bindDN=\"cn=svc\" bindPassword=\"s3cret\"/>"
        "<GroupAttributes><GroupAttribute name=\"MemberOf\"/></GroupAttributes>"
        "<GroupMappings><GroupMapping ldapGroup=\"Admins\" localRole=\"Admin\"/>"
        "<GroupMapping ldapGroup=\"ADMINS\" localRole=\"Viewer\"/></GroupMappings>"
        "</LdapServer>"
        "<LdapServer hostname=\"a.example\" order=\"1\" timeout=\"90s\"/>");
    ::chmod(path.CStr(), 0644);
    LdapConfiguration config;
    ASSERT_TRUE(config.TryLoadFromFile(path));
    const auto servers = config.GetServerConfig();
    ASSERT_EQ(servers.size(), 2u);
    const LdapServerConfiguration& a = servers.front();
    const LdapServerConfiguration& b = servers.back();
    EXPECT_EQ(a.GetHostname(), "a.example");
    EXPECT_EQ(a.GetTimeout().count(), 90);
    EXPECT_EQ(a.GetPort(), 0);
    EXPECT_TRUE(a.IsTlsEnabled());
    EXPECT_TRUE(a.IsStartTlsUsed());
    EXPECT_EQ(a.GetTrustStoreName(), "ldap");
    EXPECT_EQ(a.GetCipherList(), LdapServerConfiguration::DefaultCipherList);
    EXPECT_EQ(a.GetUuid().size(), 36u);
    EXPECT_TRUE(a.GetNewUuidGenerated());
    EXPECT_EQ(b.GetTimeout().count(), 3600);
    EXPECT_EQ(b.GetGroupAttributes(), LdapServerConfiguration::GroupAttributes{"memberof"});
    EXPECT_EQ(b.GetGroupMappings(), (LdapServerConfiguration::GroupMappings{{"admins", "Admin"}}));

    // Generated uuids were written back at once, readable by the owner only.
    const std::string stored = Read(path);
    EXPECT_NE(stored.find(a.GetUuid().GetStdString()), std::string::npos);
    EXPECT_NE(stored.find("timeout=\"1h\""), std::string::npos);
    EXPECT_NE(stored.find("timeout=\"90s\""), std::string::npos);
    EXPECT_EQ(stored.find("cipherList"), std::string::npos);
    EXPECT_EQ(Mode(path), 0600u);

    LdapConfiguration again;
    ASSERT_TRUE(again.TryLoadFromFile(path));
    EXPECT_FALSE(again.GetNewUuidGenerated());
    EXPECT_FALSE(again != config);
    EXPECT_EQ(again.GetServerConfig().front().GetUuid(), a.GetUuid());

    // Pins that the password-free copy went to a fixed shared path.
    const String exported = config.SaveExport(String(dir + "/export"));
    ASSERT_EQ(exported, String(dir + "/export/ldap.config"));
    EXPECT_EQ(Mode(exported), 0600u);
    EXPECT_EQ(Mode(String(dir + "/export")), 0700u);
    EXPECT_EQ(Read(exported).find("s3cret"), std::string::npos);
    EXPECT_NE(Read(path).find("s3cret"), std::string::npos);
}

// Pins that an edit moving an entry to another host kept the stored bind
// password, which would then be sent to a server nobody entered it for.
TEST_F(LdapConfigurationTest, MergeKeepsThePasswordOnlyForTheSameHost)
{
    LdapServerConfiguration stored;
    stored.SetHostname("a.example");
    stored.SetUuid("11111111-1111-4111-8111-111111111111");
    stored.SetBindPassword("old");
    LdapConfiguration config;
    config.OverwriteServerConfig({stored});

    LdapServerConfiguration edited = stored;
    edited.SetBindPassword("");
    edited.SetComment("edited");
    config.MergeServerConfig({edited});
    EXPECT_EQ(config.GetServerConfig().front().GetBindPassword(), "old");
    EXPECT_EQ(config.GetServerConfig().front().GetComment(), "edited");

    edited.SetHostname("elsewhere.example");
    config.MergeServerConfig({edited});
    EXPECT_EQ(config.GetServerConfig().front().GetBindPassword(), "");
    EXPECT_EQ(config.GetServerConfig().front().GetUuid(), stored.GetUuid());

    edited.SetBindPassword("new");
    config.MergeServerConfig({edited});
    EXPECT_EQ(config.GetServerConfig().front().GetBindPassword(), "new");
}

TEST(LdapServerConfigurationText, TimeoutsWriteInTheLargestWholeUnit)
{
    const std::vector<std::pair<int, const char*>> cases{{10, "10s"}, {120, "2m"}, {5400, "90m"}, {7200, "2h"}, {0, "0h"}};
    for (const auto& [seconds, text] : cases)
    {
        EXPECT_EQ(LdapServerConfiguration::GetTimeoutString(std::chrono::seconds(seconds)), text);
    }
}

TEST(LdapServerConfigurationCompare, EqualityIgnoresCommentUuidAndAnEmptyRightPassword)
{
    LdapServerConfiguration a;
    a.SetHostname("h");
    a.SetUuid("u");
    a.SetBindPassword("p");
    LdapServerConfiguration b = a;
    b.SetComment("c");
    b.SetBindPassword("");
    EXPECT_TRUE(a == b);
    b.SetBindPassword("q");
    EXPECT_FALSE(a == b);
    b.SetUuid("v");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
}

} // namespace
