#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/OutOfMemoryException.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslBIGNUM.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslBio.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslEVP_PKEY.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslError.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslX509Name.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslX509Stack.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslX509CRLStack.hpp"

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Security::Internal::Tests
{

namespace
{

template <class E, class F>
std::string MessageOf(F&& call)
{
    try
    {
        call();
    }
    catch (const E& e)
    {
        return e.GetMessage().GetStdString();
    }
    ADD_FAILURE() << "no exception";
    return {};
}

std::string ErrorText(unsigned long code)
{
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof(buffer));
    return buffer;
}

EVP_PKEY* NewKey()
{
    return EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
}

// A signed certificate and revocation list: empty ones cannot be encoded,
// so they cannot be duplicated either.
X509* NewCertificate(EVP_PKEY* key)
{
    X509* certificate = X509_new();
    X509_set_version(certificate, X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate), "CN", MBSTRING_ASC,
        reinterpret_cast<const unsigned char*>("test"), -1, -1, 0);
    X509_set_issuer_name(certificate, X509_get_subject_name(certificate));
    X509_set_pubkey(certificate, key);
    EXPECT_GT(X509_sign(certificate, key, EVP_sha256()), 0);
    return certificate;
}

X509_CRL* NewCrl(EVP_PKEY* key, X509* issuer)
{
    X509_CRL* crl = X509_CRL_new();
    X509_CRL_set_issuer_name(crl, X509_get_subject_name(issuer));
    ASN1_TIME* now = X509_gmtime_adj(nullptr, 0);
    X509_CRL_set1_lastUpdate(crl, now);
    ASN1_TIME_free(now);
    EXPECT_GT(X509_CRL_sign(crl, key, EVP_sha256()), 0);
    return crl;
}

class OpenSslHoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OpenSslError::ClearErrorStack();
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-openssl-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        this->folder = pattern;
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(this->folder, ignored);
    }

    std::filesystem::path folder;
};

} // namespace

TEST_F(OpenSslHoldersTest, ErrorMessageConcatenatesAndEmptiesTheQueue)
{
    EXPECT_EQ("", OpenSslError::GetErrorMessage().GetStdString());
    ERR_raise(ERR_LIB_BIO, BIO_R_BROKEN_PIPE);
    ERR_raise(ERR_LIB_EVP, EVP_R_BAD_DECRYPT);
    const unsigned long first = ERR_peek_error();
    const unsigned long last = ERR_peek_last_error();
    EXPECT_TRUE(OpenSslError::ErrorOnStack());
    EXPECT_TRUE(OpenSslError::ErrorOnStack()) << "peeking must not take the error";
    EXPECT_EQ(ErrorText(first) + ErrorText(last), OpenSslError::GetErrorMessage().GetStdString());
    EXPECT_FALSE(OpenSslError::ErrorOnStack());

    ERR_raise(ERR_LIB_BIO, BIO_R_BROKEN_PIPE);
    OpenSslError::ClearErrorStack();
    EXPECT_FALSE(OpenSslError::ErrorOnStack());
}

TEST_F(OpenSslHoldersTest, BioArgumentChecksAndSeek)
{
    EXPECT_EQ("length must be <= INT_MAX",
        MessageOf<ArgumentOutOfRangeException>([] { OpenSslBio bio("", 2147483648u); }));

    OpenSslBio empty("", 0);
    char byte = 0;
    EXPECT_LE(BIO_read(empty.Get(), &byte, 1), 0);

    OpenSslBio memory(BIO_s_mem());
    ASSERT_EQ(5, BIO_write(memory.Get(), "hello", 5));
    EXPECT_EQ("offset must not be negative", MessageOf<ArgumentOutOfRangeException>([&] { memory.Seek(-1); }));
    EXPECT_EQ(0, memory.Seek(0));
    EXPECT_EQ(3, memory.Seek(3));
    EXPECT_EQ(3, memory.Tell());
    EXPECT_EQ(1, memory.Reset());
}

TEST_F(OpenSslHoldersTest, BigNumberConversionsAndTransfers)
{
    EXPECT_EQ("BIGNUM* was null", MessageOf<ArgumentException>([] { OpenSslBIGNUM number(nullptr); }));

    struct Case
    {
        std::string bytes;
        std::string hex;
    };
    for (const Case& c : {Case{std::string("\x01\x00", 2), "0100"}, Case{"", "0"}, Case{"\xff", "FF"}})
    {
        EXPECT_EQ(c.hex, OpenSslBIGNUM::FromBinaryString(String(c.bytes)).GetHexDecimalString().GetStdString());
    }

    OpenSslBIGNUM a = OpenSslBIGNUM::FromBinaryString(String("\x12"));
    OpenSslBIGNUM copy(a);
    EXPECT_NE(a.Get(), copy.Get());
    EXPECT_EQ("12", copy.GetHexDecimalString().GetStdString());

    OpenSslBIGNUM taken;
    taken = copy; // transfer from a non-const holder
    EXPECT_EQ(nullptr, copy.Get());
    EXPECT_EQ("12", taken.GetHexDecimalString().GetStdString());

    const OpenSslBIGNUM& source = a;
    OpenSslBIGNUM target;
    target = source;
    EXPECT_NE(a.Get(), target.Get());
    EXPECT_EQ("12", target.GetHexDecimalString().GetStdString());

    // An error left on the queue by unrelated work makes the copy fail.
    ERR_raise(ERR_LIB_BN, BN_R_NO_INVERSE);
    EXPECT_THROW(target = source, OutOfMemoryException);
    EXPECT_FALSE(OpenSslError::ErrorOnStack());
}

// Regression: a holder that handed its object away held null, and copying
// into it or from it passed null to OpenSSL, which crashed.
TEST_F(OpenSslHoldersTest, BigNumberThatGaveItsObjectAwayIsSafe)
{
    OpenSslBIGNUM given = OpenSslBIGNUM::FromBinaryString(String("\x07"));
    OpenSslBIGNUM receiver(std::move(given));
    EXPECT_EQ(nullptr, given.Get());

    const OpenSslBIGNUM& empty = given;
    EXPECT_EQ("BIGNUM* was null", MessageOf<ArgumentException>([&] { OpenSslBIGNUM copy(empty); }));
    EXPECT_EQ("BIGNUM* was null", MessageOf<ArgumentException>([&] { receiver = empty; }));
    EXPECT_THROW(empty.GetHexDecimalString(), ArgumentException);

    given = static_cast<const OpenSslBIGNUM&>(receiver);
    EXPECT_EQ("07", given.GetHexDecimalString().GetStdString());
}

// Regression: a null certificate was pushed as a null element, and a
// duplicate the stack refused was leaked; both now add nothing.
TEST_F(OpenSslHoldersTest, StacksHoldTheirOwnDuplicates)
{
    OpenSslX509Stack certificates;
    EXPECT_EQ(0, certificates.AddCertificate(nullptr));
    OpenSslEVP_PKEY key;
    key = NewKey();
    X509* certificate = NewCertificate(key.Get());
    EXPECT_EQ(1, certificates.AddCertificate(certificate));
    EXPECT_EQ(2, certificates.AddCertificate(certificate));
    X509_free(certificate); // the stack keeps its own copies
    EXPECT_EQ(2, sk_X509_num(certificates.Get()));
    EXPECT_NE(nullptr, sk_X509_value(certificates.Get(), 0));

    OpenSslX509CRLStack crls;
    EXPECT_EQ(0, crls.AddCRL(nullptr));
    X509* issuer = NewCertificate(key.Get());
    X509_CRL* crl = NewCrl(key.Get(), issuer);
    EXPECT_EQ(1, crls.AddCRL(crl));
    X509_CRL_free(crl);
    X509_free(issuer);
    EXPECT_EQ(1, sk_X509_CRL_num(crls.Get()));
}

TEST_F(OpenSslHoldersTest, NameEntries)
{
    OpenSslX509Name name;
    EXPECT_EQ(1, name.AddEntryByTxt("CN", "controller"));
    EXPECT_EQ(1, name.AddEntryByTxt("O", "Kiv"));
    EXPECT_NE(1, name.AddEntryByTxt("NoSuchField", "x"));
    EXPECT_EQ(2, X509_NAME_entry_count(name.Get()));
    OpenSslError::ClearErrorStack();
}

TEST_F(OpenSslHoldersTest, KeyPemRoundTripAndFailures)
{
    OpenSslEVP_PKEY key;
    key = NewKey();
    ASSERT_NE(nullptr, key.Get());
    const std::string path = (this->folder / "key.pem").string();
    key.SaveToFilePEM(path);

    struct stat status{};
    ASSERT_EQ(0, ::stat(path.c_str(), &status));
    EXPECT_EQ(0600u, status.st_mode & 0777) << "a key file is readable by its owner only";

    OpenSslEVP_PKEY loaded;
    loaded.LoadFromFilePEM(path);
    EXPECT_EQ(1, EVP_PKEY_eq(key.Get(), loaded.Get()));

    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    OpenSslEVP_PKEY fromMemory;
    fromMemory.LoadFromMemoryPEM(pem);
    EXPECT_EQ(1, EVP_PKEY_eq(key.Get(), fromMemory.Get()));

    const std::string missing = (this->folder / "missing.pem").string();
    EXPECT_EQ(0u, MessageOf<Io::IoException>([&] { loaded.LoadFromFilePEM(missing); })
                      .rfind("Can not open KeyPair file " + missing + " error: ", 0));
    EXPECT_EQ(0u, MessageOf<Io::IoException>([&] { loaded.LoadFromMemoryPEM({'x'}); })
                      .rfind("Error loading key Pair from memory error: ", 0));
    EXPECT_THROW(loaded.LoadFromMemoryPEM({}), Io::IoException);
    EXPECT_EQ(1, EVP_PKEY_eq(key.Get(), loaded.Get())) << "a failed load keeps the held key";

    // Encrypted with a non-empty pass phrase: unreadable here.
    const std::string encrypted = (this->folder / "encrypted.pem").string();
    {
        BIO* file = BIO_new_file(encrypted.c_str(), "w");
        ASSERT_NE(nullptr, file);
        ASSERT_EQ(1, PEM_write_bio_PrivateKey(file, key.Get(), EVP_aes_128_cbc(), nullptr, 0, nullptr,
                         const_cast<char*>("secret")));
        BIO_free(file);
    }
    EXPECT_EQ(0u, MessageOf<Io::IoException>([&] { loaded.LoadFromFilePEM(encrypted); })
                      .rfind("Error loading key Pair from " + encrypted + " error: ", 0));
    EXPECT_FALSE(OpenSslError::ErrorOnStack());

    const std::string noFolder = (this->folder / "none" / "key.pem").string();
    EXPECT_EQ(0u, MessageOf<Io::IoException>([&] { key.SaveToFilePEM(noFolder); })
                      .rfind("Cannot open KeyPair file " + noFolder + " for writing, error: ", 0));
    OpenSslEVP_PKEY emptyKey;
    EXPECT_EQ(0u, MessageOf<Io::IoException>([&] { emptyKey.SaveToFilePEM(path); })
                      .rfind("Cannot save KeyPair to " + path + " error: ", 0));
    OpenSslEVP_PKEY stillThere;
    stillThere.LoadFromFilePEM(path);
    EXPECT_EQ(1, EVP_PKEY_eq(key.Get(), stillThere.Get())) << "a failed save leaves the old file";
}

} // namespace Kiv::System::Commons::Security::Internal::Tests
