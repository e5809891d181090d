#include "Kiv/System/Commons/Net/TlsContext.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ExceptionTypeId.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Commons/Tests/TlsTestEnvironment.hpp"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <string>

namespace Kiv::System::Commons::Net::Tests
{

namespace
{

using Commons::Tests::MessageOf;

class TlsContextTest : public TlsTest
{
};

TEST_F(TlsContextTest, DefaultStandsForTls12AndTls13)
{
    TlsContext context;
    EXPECT_EQ(TlsOptions::EnableTlsv12 | TlsOptions::EnableTlsv13, context.GetOptions());
    EXPECT_TRUE(context.IsTlsOptionSet(TlsOptions::EnableTlsv12));
    EXPECT_TRUE(context.IsTlsOptionSet(TlsOptions::EnableTlsv13));
    EXPECT_FALSE(context.IsTlsOptionSet(TlsOptions::Default));
    EXPECT_TRUE(context.IsTlsOptionSet(TlsOptions::None));
}

// Pins the fault that Default combined with another flag enabled no TLS version at all.
TEST_F(TlsContextTest, DefaultWithOtherFlagsStillEnablesBothVersions)
{
    TlsContext context(TlsOptions::Default | TlsOptions::CheckLeafCrl);
    EXPECT_EQ(TlsOptions::EnableTlsv12 | TlsOptions::EnableTlsv13 | TlsOptions::CheckLeafCrl, context.GetOptions());
    const std::uint64_t options = SSL_CTX_get_options(context.GetSslCtx());
    EXPECT_EQ(0u, options & SSL_OP_NO_TLSv1_2);
    EXPECT_EQ(0u, options & SSL_OP_NO_TLSv1_3);
}

TEST_F(TlsContextTest, VersionFlagsChooseTheVersions)
{
    struct Case
    {
        TlsOptions options;
        bool tls12;
        bool tls13;
    };
    const Case cases[] = {
        {TlsOptions::EnableTlsv12, true, false},
        {TlsOptions::EnableTlsv13, false, true},
        {TlsOptions::EnableTlsv12 | TlsOptions::EnableTlsv13, true, true},
    };
    for (const Case& entry : cases)
    {
        TlsContext context(entry.options);
        const std::uint64_t options = SSL_CTX_get_options(context.GetSslCtx());
        EXPECT_EQ(entry.tls12, (options & SSL_OP_NO_TLSv1_2) == 0) << static_cast<unsigned>(entry.options);
        EXPECT_EQ(entry.tls13, (options & SSL_OP_NO_TLSv1_3) == 0) << static_cast<unsigned>(entry.options);
        EXPECT_NE(0u, options & SSL_OP_NO_TLSv1_1);
    }
}

// Pins the fault that no minimum protocol version and security level 0 let
// weak connections through: the floor stays at TLS 1.2 and level 2 whatever
// the identity store and a cipher list ask for.
TEST_F(TlsContextTest, NeverBelowTls12NorBelowSecurityLevel2)
{
    TlsContext context;
    EXPECT_EQ(TLS1_2_VERSION, SSL_CTX_get_min_proto_version(context.GetSslCtx()));
    EXPECT_GE(SSL_CTX_get_security_level(context.GetSslCtx()), 2);
    context.InitServer("server", "roots");
    EXPECT_GE(SSL_CTX_get_security_level(context.GetSslCtx()), 2);
    context.SetCipherList("DEFAULT:@SECLEVEL=0");
    EXPECT_GE(SSL_CTX_get_security_level(context.GetSslCtx()), 2);
    EXPECT_TRUE(this->Logged("asks for a lower TLS security level"));
}

TEST_F(TlsContextTest, CipherListThatOpenSslRefusesIsAnArgumentError)
{
    TlsContext context;
    EXPECT_EQ("can not set OpenSSL Cipher list to: NO-SUCH-CIPHER",
        MessageOf<ArgumentException>([&] { context.SetCipherList("NO-SUCH-CIPHER"); }));
    context.SetCipherList(""); // nothing to do
}

TEST_F(TlsContextTest, VerificationModesOfServerAndClient)
{
    TlsContext withClientCertificates;
    withClientCertificates.InitServer("server", "roots");
    EXPECT_EQ(SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT,
        SSL_CTX_get_verify_mode(withClientCertificates.GetSslCtx()));
    TlsContext withoutClientCertificates;
    withoutClientCertificates.InitServer("server", "");
    EXPECT_EQ(SSL_VERIFY_NONE, SSL_CTX_get_verify_mode(withoutClientCertificates.GetSslCtx()));
    TlsContext client;
    client.InitClient("roots", "", "127.0.0.1");
    EXPECT_EQ(SSL_VERIFY_PEER, SSL_CTX_get_verify_mode(client.GetSslCtx()));
}

// Pins the fault that an empty trust store name made a client accept any server.
TEST_F(TlsContextTest, ClientWithoutTrustStoreIsRefused)
{
    TlsContext context;
    EXPECT_EQ("Invalid parameter value: 'TrustStore' = '': A TLS client needs a TrustStore to verify its server",
        MessageOf<ArgumentException>([&] { context.InitClient("", "", "127.0.0.1"); }));
}

TEST_F(TlsContextTest, StoresThatAreNotFoundAreArgumentErrors)
{
    TlsContext server;
    EXPECT_EQ("Invalid parameter value: 'IdentityStore' = 'nope': The IdentityStore was not found while Init TlsSocket",
        MessageOf<ArgumentException>([&] { server.InitServer("nope", "nope either"); }));
    EXPECT_EQ("nope", std::string(server.GetIdentityStoreName().c_str()));
    EXPECT_EQ("nope either", std::string(server.GetTrustStoreName().c_str()));
    EXPECT_TRUE(this->Logged("Identity Store 'nope' not found while initializing TlsSocket"));

    TlsContext client;
    EXPECT_EQ("Invalid parameter value: 'TrustStore' = 'nope': The TrustStore was not found while Init TlsSocket",
        MessageOf<ArgumentException>([&] { client.InitClient("nope", "", ""); }));
    EXPECT_TRUE(this->Logged("Trust Store 'nope' not found while initializing TLS socket"));
}

// Pins the fault that the result of the identity store's set-up was ignored,
// so that a context without certificate, or with a key too weak for the
// security level, was taken into service.
TEST_F(TlsContextTest, IdentityWithoutUsableCertificateAndKeyIsRefused)
{
    Security::Tests::WriteBytes(
        this->identities / "key-only" / "key.pem", Security::Tests::PrivateKeyPem(this->pki->leafKey.get()));
    Security::Tests::PkeyPtr otherKey = Security::Tests::MakeEcKey();
    Security::Tests::WriteIdentityStore(
        this->identities / "mismatch", this->pki->leaf.get(), {}, otherKey.get());
    for (const char* store : {"key-only", "mismatch", "weak"})
    {
        TlsContext server;
        EXPECT_EQ(static_cast<std::int32_t>(ExceptionTypeId::InvalidOperation),
            Commons::Tests::Failure([&] { server.InitServer(store, ""); }).first)
            << store;
        TlsContext client;
        client.SetCipherList("DEFAULT:@SECLEVEL=0");
        EXPECT_EQ(static_cast<std::int32_t>(ExceptionTypeId::InvalidOperation),
            Commons::Tests::Failure([&] { client.InitClient("roots", store, ""); }).first)
            << store;
    }
}

TEST_F(TlsContextTest, ProvidersMissingFromTheProcessAreReported)
{
    Security::TrustStoreProvider::DisposeInstance();
    TlsContext client;
    EXPECT_NE(std::string::npos,
        MessageOf([&] { client.InitClient("roots", "", ""); }).find("AppDomain Singleton instance of type"));
    Security::TrustStoreProvider::CreateInstance();
}

} // namespace

} // namespace Kiv::System::Commons::Net::Tests
