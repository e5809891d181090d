#include "Kiv/System/Um/Internal/Ldap/LdapException.hpp"
#include "Kiv/System/Um/Internal/Ldap/LdapServer.hpp"
#include "Kiv/System/Um/Tests/SlapdFixture.hpp"

#include <fcntl.h>

using namespace Kiv::System::Um::Internal::Ldap;
using Kiv::String;

namespace
{

class LdapServerSystemTest : public Kiv::System::Um::Tests::SlapdSuite
{
protected:
    // A connection whose trust store "ldap" holds the given CA.
    std::unique_ptr<LdapServer> Connect(bool startTls, const char* ca = "ca")
    {
        auto server = std::make_unique<LdapServer>(mutex, TrustList(ca));
        server->SetTempDir(String(slapd->dir));
        LdapServerConfiguration configuration;
        configuration.SetHostname("127.0.0.1");
        configuration.SetPort(static_cast<std::uint16_t>(startTls ? slapd->ldapPort : slapd->ldapsPort));
        configuration.SetUseStartTls(startTls);
        configuration.SetTimeout(std::chrono::seconds(10));
        configuration.SetCipherList("");
        server->ApplyConfiguration(configuration);
        return server;
    }

    std::mutex mutex;
};

TEST_F(LdapServerSystemTest, StartTlsAndLdapsVerifyTheServerWithTheTrustStore)
{
    for (const bool startTls : {true, false})
    {
        auto server = Connect(startTls);
        EXPECT_EQ(server->getLdapUri(),
            String((startTls ? "ldap://127.0.0.1:" : "ldaps://127.0.0.1:") +
                   std::to_string(startTls ? slapd->ldapPort : slapd->ldapsPort)));
        server->Init();
        server->Bind("uid=alice,ou=people,dc=example,dc=com", "alicepw");
        const LdapSearchResult result =
            server->Search("dc=example,dc=com", "(uid=alice)", {"businessCategory"}, 2);
        ASSERT_EQ(result.GetNumResults(), 1u);
        EXPECT_EQ(result.GetDnAt(0).GetDN(), "uid=alice,ou=people,dc=example,dc=com");
        EXPECT_EQ(result.GetDnAt(0).GetAttributeValuesByName("businesscategory"),
            (std::list<String>{"engineers", "admins"}));
        EXPECT_THROW(result.GetDnAt(1), std::out_of_range);
        server->UnBind();
        server->UnBind();
    }
}

// Pins that an unknown CA, or no trust store at all, still let the
// connection through (verification was switched off process-wide).
TEST_F(LdapServerSystemTest, ServerSignedByAnUnknownCaOrWithoutTrustStoreIsRefused)
{
    auto startTls = Connect(true, "otherca");
    EXPECT_THROW(startTls->Init(), LdapException);

    auto ldaps = Connect(false, "otherca");
    ldaps->Init();
    try
    {
        ldaps->Bind("uid=alice,ou=people,dc=example,dc=com", "alicepw");
        ADD_FAILURE() << "bind over an unverified connection succeeded";
    }
    catch (const LdapAuthenticationException&)
    {
        ADD_FAILURE() << "a handshake failure reads as rejected credentials";
    }
    catch (const LdapException&)
    {
    }

    auto noStore = Connect(true);
    LdapServerConfiguration configuration = noStore->GetConfiguration();
    configuration.SetTrustStoreName("");
    noStore->ApplyConfiguration(configuration);
    EXPECT_THROW(noStore->Init(), LdapException);

    // Pins that a trust-list folder placed by someone else (here a link) was
    // written through.
    const std::string planted = slapd->dir + "/planted";
    std::filesystem::create_directories(planted + "/target");
    std::filesystem::create_directory_symlink(planted + "/target", planted + "/ldaptrustlist");
    auto server = std::make_unique<LdapServer>(mutex, TrustList("ca"));
    server->SetTempDir(String(planted));
    server->ApplyConfiguration(startTls->GetConfiguration());
    EXPECT_THROW(server->Init(), LdapException);
    EXPECT_TRUE(std::filesystem::is_empty(planted + "/target"));
    auto unset = std::make_unique<LdapServer>(mutex, TrustList("ca"));
    unset->ApplyConfiguration(startTls->GetConfiguration());
    EXPECT_THROW(unset->Init(), LdapException);
}

TEST_F(LdapServerSystemTest, BindFailuresAndSearchLimits)
{
    auto server = Connect(true);
    server->Init();
    EXPECT_THROW(server->Bind("uid=alice,ou=people,dc=example,dc=com", "wrong"), LdapAuthenticationException);
    EXPECT_THROW(server->Bind("uid=alice,ou=people,dc=example,dc=com", ""), LdapAuthenticationException);
    server->Bind("cn=admin,dc=example,dc=com", "secret");
    try
    {
        server->Search("ou=people,dc=example,dc=com", "(objectClass=*)", {}, 2);
        ADD_FAILURE() << "no size limit failure";
    }
    catch (const LdapException& e)
    {
        EXPECT_EQ(e.GetMessage(), "ldap search failed with size limit exceeded, size limit was: 2");
    }
    EXPECT_EQ(server->Search("ou=people,dc=example,dc=com", "(objectClass=*)").GetNumResults(), 5u);
    server->UnBind();
    EXPECT_THROW(server->Bind("", ""), LdapException);
}

TEST(LdapEscaping, FilterValuesAreEscapedByteForByte)
{
    EXPECT_EQ(LdapServer::SanitizeLdapUserInput("a*b(c)\\"), "a\\2ab\\28c\\29\\5c");
    EXPECT_EQ(LdapServer::SanitizeLdapUserInput(String(std::string("a\0b", 3))), "a\\00b");
    EXPECT_EQ(LdapServer::SanitizeLdapUserInput("\xc3\xa9"), "\\c3\\a9");
    EXPECT_EQ(LdapServer::SanitizeLdapUserInput("x=1,y"), "x=1,y");
}

} // namespace
