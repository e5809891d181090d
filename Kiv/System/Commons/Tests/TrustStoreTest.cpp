#include "Kiv/DateTime.hpp"
#include "Kiv/System/Commons/Io/File.hpp"
#include "Kiv/System/Commons/Security/Certificate.hpp"
#include "Kiv/System/Commons/Security/CertificateRevocationList.hpp"
#include "Kiv/System/Commons/Security/IdentityStore.hpp"
#include "Kiv/System/Commons/Security/TrustStore.hpp"
#include "Kiv/System/Commons/Tests/SecurityTestMaterial.hpp"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::System::Commons::Security::Tests
{

namespace
{

Certificate Cert(const X509Ptr& certificate)
{
    return Certificate(certificate.get());
}

std::vector<std::string> Identifiers(const std::vector<ItemInfo>& items)
{
    std::vector<std::string> identifiers;
    for (const ItemInfo& item : items)
    {
        identifiers.push_back(item.identifier.GetStdString());
    }
    return identifiers;
}

std::vector<std::string> Sorted(std::vector<std::string> texts)
{
    std::sort(texts.begin(), texts.end());
    return texts;
}

} // namespace

// A store directory with the test PKI's root trusted, its intermediate as
// issuer and the intermediate's revocation list.
class TrustStoreTest : public SecurityTest
{
protected:
    void SetUp() override
    {
        SecurityTest::SetUp();
        this->storePath = this->folder / "store";
        TrustStore(String(this->storePath.string())).CreateAllDirectories();
    }

    void WriteFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) const
    {
        std::ofstream(this->storePath / relative, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    void WritePkiStore() const
    {
        this->WriteFile("trusted/root.crt", ToPem(this->pki.root.get()));
        this->WriteFile("issuers/intermediate.cer", ToDer(this->pki.intermediate.get()));
        this->WriteFile("issuers/crl/intermediate.crl", ToDer(this->pki.crl.get()));
    }

    String StorePath() const
    {
        return String(this->storePath.string());
    }

    std::vector<std::string> Files(const std::string& relative) const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(this->storePath / relative))
        {
            if (entry.is_regular_file())
            {
                names.push_back(entry.path().filename().string());
            }
        }
        return Sorted(names);
    }

    std::vector<std::string> Listed(const TrustStore& store, SecurityListType listType) const
    {
        std::vector<ItemInfo> items;
        EXPECT_EQ(SecurityConfigurationError::None, store.ListContent(listType, items));
        return Identifiers(items);
    }

    TestPki pki;
    std::filesystem::path storePath;
};

TEST_F(TrustStoreTest, CreatesItsDirectoryLayout)
{
    for (const char* sub : {"trusted", "issuers", "trusted/crl", "issuers/crl", "rejected"})
    {
        EXPECT_TRUE(std::filesystem::is_directory(this->storePath / sub)) << sub;
    }
    const bool rootHadRejected = std::filesystem::exists("/rejected");
    TrustStore({}, {}).CreateAllDirectories();
    EXPECT_EQ(rootHadRejected, std::filesystem::exists("/rejected")) << "a store without directory creates nothing";
}

namespace
{
// The permission bits of a file or folder.
unsigned ModeOf(const std::filesystem::path& path)
{
    struct stat status{};
    return ::stat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0xFFFFFFFFu;
}

// Sets the umask for one scope.
class UmaskScope
{
public:
    explicit UmaskScope(mode_t mask) : old(::umask(mask)) {}
    ~UmaskScope() { ::umask(this->old); }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t old;
};
} // namespace

// Regression: store folders and files followed the umask, so under umask 0
// another local user could plant a root in "trusted/" or replace a
// certificate. They get owner-only modes whatever the umask.
TEST_F(TrustStoreTest, StoreFoldersAndFilesAreOwnerOnlyUnderUmaskZero)
{
    const UmaskScope mask(0);
    const std::filesystem::path trust = this->folder / "umask" / "trust";
    TrustStore store(String(trust.string()));
    store.CreateAllDirectories();
    ASSERT_EQ(SecurityConfigurationError::None, store.AddElement(SecurityListType::TrustList, ToPem(this->pki.root.get())));
    ASSERT_EQ(SecurityConfigurationError::None, store.AddElement(SecurityListType::TrustCrlList, ToDer(this->pki.crl.get())));
    for (const char* sub : {"", "trusted", "issuers", "trusted/crl", "issuers/crl", "rejected"})
    {
        EXPECT_EQ(0700u, ModeOf(trust / sub)) << sub;
    }
    EXPECT_EQ(0700u, ModeOf(this->folder / "umask")) << "a missing parent is made owner-only too";
    for (const char* sub : {"trusted", "trusted/crl"})
    {
        for (const auto& entry : std::filesystem::directory_iterator(trust / sub))
        {
            if (entry.is_regular_file())
            {
                EXPECT_EQ(0600u, ModeOf(entry.path())) << entry.path();
            }
        }
    }
    const std::filesystem::path list = this->folder / "umask" / "lists" / "trusted.pem";
    ASSERT_EQ(SecurityConfigurationError::None, store.GeneratePemTrustList(String(list.string())));
    EXPECT_EQ(0700u, ModeOf(list.parent_path()));

    const std::filesystem::path identities = this->folder / "umask" / "identities";
    IdentityStore identity(String(identities.string()), String("id"), IdentityStore::KeyMustExist::No);
    identity.CreateAllDirectories();
    ASSERT_EQ(SecurityConfigurationError::None,
        identity.SetCertificate(PemBundle({this->pki.leaf.get(), this->pki.intermediate.get()})));
    EXPECT_EQ(0700u, ModeOf(identities));
    EXPECT_EQ(0700u, ModeOf(identities / "id"));
    EXPECT_EQ(0600u, ModeOf(identities / "id" / "certificate.pem"));
}

// The issue's chain: leaf -> intermediate (issuer list) -> root (trusted).
TEST_F(TrustStoreTest, LeafValidatesThroughTheIntermediateToTheTrustedRoot)
{
    this->WritePkiStore();
    TrustStore store(this->StorePath());

    EXPECT_TRUE(store.ValidateCertificate(Cert(this->pki.leaf), std::vector<Certificate>()));
    // The intermediate handed in as untrusted chain instead of the issuer list.
    TrustStore rootOnly({Cert(this->pki.root)}, {});
    EXPECT_TRUE(rootOnly.ValidateCertificate(Cert(this->pki.leaf), {Cert(this->pki.intermediate)}));
    EXPECT_FALSE(rootOnly.ValidateCertificate(Cert(this->pki.leaf), std::vector<Certificate>()));
    // An issuer alone is not trusted.
    TrustStore issuerOnly({}, {Cert(this->pki.intermediate), Cert(this->pki.root)});
    EXPECT_FALSE(issuerOnly.ValidateCertificate(Cert(this->pki.leaf), std::vector<Certificate>()));
    EXPECT_TRUE(this->Logged("Certificate verification failed: certificate with subject '"));
    // Partial chains: a trusted intermediate suffices.
    TrustStore intermediateTrusted({Cert(this->pki.intermediate)}, {});
    EXPECT_TRUE(intermediateTrusted.ValidateCertificate(Cert(this->pki.leaf), std::vector<Certificate>()));
    // A self-signed trusted certificate validates itself.
    TrustStore rootTrusted({Cert(this->pki.root)}, {});
    EXPECT_TRUE(rootTrusted.ValidateCertificate(Cert(this->pki.root), DateTime::GetUtcNow()));
    // A certificate of another hierarchy does not.
    const PkeyPtr otherKey = MakeEcKey();
    CertificateRequest request;
    request.commonName = "Other Root";
    request.isAuthority = true;
    const X509Ptr otherRoot = MakeCertificate(request, otherKey.get(), nullptr, nullptr);
    EXPECT_FALSE(store.ValidateCertificate(Cert(otherRoot), std::vector<Certificate>()));
}

TEST_F(TrustStoreTest, RevokedLeafFailsOnlyWithTheRevocationCheck)
{
    this->WritePkiStore();
    TrustStore store(this->StorePath());

    EXPECT_TRUE(store.ValidateCertificate(Cert(this->pki.revoked), std::vector<Certificate>()))
        << "without the check the list plays no part";
    store.SetCRLCheck(true, false);
    EXPECT_FALSE(store.ValidateCertificate(Cert(this->pki.revoked), std::vector<Certificate>()));
    EXPECT_TRUE(this->Logged("certificate revoked"));
    EXPECT_TRUE(store.ValidateCertificate(Cert(this->pki.leaf), std::vector<Certificate>()));

    // The whole chain needs the root's list as well.
    store.SetCRLCheck(true, true);
    EXPECT_FALSE(store.ValidateCertificate(Cert(this->pki.leaf), std::vector<Certificate>()));
    EXPECT_TRUE(this->Logged("unable to get certificate CRL"));
    const X509CrlPtr rootCrl = MakeCrl(this->pki.root.get(), this->pki.rootKey.get(), {}, {0x01}, 24L * 3600);
    this->WriteFile("trusted/crl/root.pem", ToPem(rootCrl.get()));
    TrustStore withRootList(this->StorePath());
    withRootList.SetCRLCheck(true, true);
    EXPECT_TRUE(withRootList.ValidateCertificate(Cert(this->pki.leaf), std::vector<Certificate>()));
    EXPECT_FALSE(withRootList.ValidateCertificate(Cert(this->pki.revoked), std::vector<Certificate>()));

    // A root list that revokes the intermediate fails every leaf below it.
    const X509CrlPtr revokesIntermediate =
        MakeCrl(this->pki.root.get(), this->pki.rootKey.get(), {this->pki.intermediate.get()}, {0x02}, 24L * 3600);
    std::filesystem::remove(this->storePath / "trusted/crl/root.pem");
    this->WriteFile("trusted/crl/root2.crl", ToDer(revokesIntermediate.get()));
    TrustStore intermediateRevoked(this->StorePath());
    intermediateRevoked.SetCRLCheck(true, true);
    EXPECT_FALSE(intermediateRevoked.ValidateCertificate(Cert(this->pki.leaf), std::vector<Certificate>()));
}

TEST_F(TrustStoreTest, ExpiredOrNotYetValidCertificatesFail)
{
    this->WritePkiStore();
    TrustStore store(this->StorePath());
    EXPECT_FALSE(store.ValidateCertificate(Cert(this->pki.expired), std::vector<Certificate>()));
    EXPECT_TRUE(this->Logged("certificate has expired"));

    const Certificate leaf = Cert(this->pki.leaf);
    const std::int64_t second = DateTime::TicksPerSecond;
    const DateTime afterExpiry(leaf.GetValidityNotAfter().GetTicks() + 2 * second, DateTimeKind::Utc);
    const DateTime beforeStart(leaf.GetValidityNotBefore().GetTicks() - 2 * second, DateTimeKind::Utc);
    EXPECT_FALSE(store.ValidateCertificate(leaf, afterExpiry));
    EXPECT_FALSE(store.ValidateCertificate(leaf, beforeStart));
    EXPECT_TRUE(store.ValidateCertificate(
        leaf, DateTime(leaf.GetValidityNotBefore().GetTicks() + 2 * second, DateTimeKind::Utc)));
}

TEST_F(TrustStoreTest, HostNameAndAddressMustMatch)
{
    this->WritePkiStore();
    // The leaf names 127.0.0.1 as IP address and as common name.
    struct HostCase
    {
        const char* host;
        bool valid;
    };
    for (const HostCase& c : std::vector<HostCase>{{"", true}, {"127.0.0.1", true}, {"localhost", true},
             {"127.0.0.2", false}, {"10.0.0.1", false}, {"plc.example", false}, {"127.0.0.1.example", false}})
    {
        TrustStore store(this->StorePath());
        store.SetHostNameToVerify(c.host);
        EXPECT_EQ(c.valid, store.ValidateCertificate(Cert(this->pki.leaf), std::vector<Certificate>())) << c.host;
    }

    // A DNS name is compared with the subject; an address text only with the
    // certificate's IP addresses, never with a name that reads the same.
    CertificateRequest request;
    request.commonName = "plc.example";
    const X509Ptr named = MakeCertificate(
        request, this->pki.leafKey.get(), this->pki.intermediate.get(), this->pki.intermediateKey.get());
    request.commonName = "10.0.0.1";
    const X509Ptr addressAsName = MakeCertificate(
        request, this->pki.leafKey.get(), this->pki.intermediate.get(), this->pki.intermediateKey.get());
    TrustStore store(this->StorePath());
    store.SetHostNameToVerify("plc.example");
    EXPECT_TRUE(store.ValidateCertificate(Cert(named), std::vector<Certificate>()));
    store.SetHostNameToVerify("other.example");
    EXPECT_FALSE(store.ValidateCertificate(Cert(named), std::vector<Certificate>()));
    store.SetHostNameToVerify(String(std::string("plc.example\0.evil", 17)));
    EXPECT_FALSE(store.ValidateCertificate(Cert(named), std::vector<Certificate>()))
        << "a name with a NUL byte is refused, not cut";
    store.SetHostNameToVerify("10.0.0.1");
    EXPECT_FALSE(store.ValidateCertificate(Cert(addressAsName), std::vector<Certificate>()));

    // Regression: the subject's common name was checked even when the
    // certificate names its hosts as alternative names, so a certificate for
    // "other.example" with the common name "kiv.test" validated for "kiv.test".
    request.commonName = "kiv.test";
    const X509Ptr alternative = MakeCertificateWithDnsName(
        request, "other.example", this->pki.leafKey.get(), this->pki.intermediate.get(), this->pki.intermediateKey.get());
    store.SetHostNameToVerify("kiv.test");
    EXPECT_FALSE(store.ValidateCertificate(Cert(alternative), std::vector<Certificate>()));
    store.SetHostNameToVerify("other.example");
    EXPECT_TRUE(store.ValidateCertificate(Cert(alternative), std::vector<Certificate>()));
}

TEST_F(TrustStoreTest, ExpiredIssuerIsAcceptedOnlyWhenAskedAndWhenItWasValidAtIssue)
{
    CertificateRequest request;
    request.commonName = "Short Intermediate";
    request.isAuthority = true;
    request.serial = {0x33};
    request.notBeforeOffset = -10L * 24 * 3600;
    request.notAfterOffset = -24L * 3600;
    const PkeyPtr issuerKey = MakeEcKey();
    const X509Ptr expiredIssuer =
        MakeCertificate(request, issuerKey.get(), this->pki.root.get(), this->pki.rootKey.get());
    request = CertificateRequest();
    request.commonName = "issued in time";
    request.notBeforeOffset = -5L * 24 * 3600;
    const X509Ptr inTime = MakeCertificate(request, this->pki.leafKey.get(), expiredIssuer.get(), issuerKey.get());
    request.commonName = "issued late";
    request.notBeforeOffset = -12L * 3600;
    const X509Ptr late = MakeCertificate(request, this->pki.leafKey.get(), expiredIssuer.get(), issuerKey.get());

    TrustStore store({Cert(this->pki.root)}, {Certificate(expiredIssuer.get())});
    EXPECT_FALSE(store.ValidateCertificate(Cert(inTime), std::vector<Certificate>()));
    store.SetAcceptExpiredIssuer(true);
    EXPECT_TRUE(store.ValidateCertificate(Cert(inTime), std::vector<Certificate>()));
    EXPECT_FALSE(store.ValidateCertificate(Cert(late), std::vector<Certificate>()));
    // An expired leaf stays refused.
    EXPECT_FALSE(store.ValidateCertificate(Cert(this->pki.expired), {Cert(this->pki.intermediate)}));
}

TEST_F(TrustStoreTest, OpeningReadsEachListFromItsOwnFiles)
{
    this->WriteFile("trusted/root.crt", ToPem(this->pki.root.get()));
    this->WriteFile("trusted/root-again.der", ToDer(this->pki.root.get()));
    this->WriteFile("trusted/intermediate.pem", ToPem(this->pki.intermediate.get()));
    this->WriteFile("trusted/broken.cer", {'n', 'o'});
    this->WriteFile("issuers/intermediate.der", ToDer(this->pki.intermediate.get()));
    this->WriteFile("trusted/crl/intermediate.pem", ToPem(this->pki.crl.get()));
    this->WriteFile("issuers/crl/intermediate.crl", ToDer(this->pki.crl.get()));
    this->WriteFile("issuers/crl/ignored.der", ToDer(this->pki.crl.get()));

    const TrustStore store(this->StorePath());
    EXPECT_EQ(std::vector<std::string>{Sha256Hex(ToDer(this->pki.root.get()))},
        this->Listed(store, SecurityListType::TrustList))
        << "one entry for two files of one certificate; .pem is no certificate extension";
    EXPECT_EQ(std::vector<std::string>{Sha256Hex(ToDer(this->pki.intermediate.get()))},
        this->Listed(store, SecurityListType::IssuerList));
    const std::vector<std::string> crl{Sha256Hex(ToDer(this->pki.crl.get()))};
    EXPECT_EQ(crl, this->Listed(store, SecurityListType::TrustCrlList));
    EXPECT_EQ(crl, this->Listed(store, SecurityListType::IssuerCrlList));
    EXPECT_TRUE(
        this->Logged("Certificate " + (this->storePath / "trusted/broken.cer").string() + " could not be loaded: "));

    std::vector<ItemInfo> items(1);
    EXPECT_EQ(SecurityConfigurationError::None, store.ListContent(SecurityListType::TrustCrlList, items));
    ASSERT_EQ(2u, items.size()) << "the list is appended to";
    EXPECT_EQ(ItemInfo::RevocationListItem, items[1].itemType);
    EXPECT_EQ("2a", items[1].crlNumber);
    EXPECT_EQ(
        SecurityConfigurationError::ListTypeNotSupported, store.ListContent(static_cast<SecurityListType>(4), items));
    EXPECT_EQ(2u, items.size());

    std::filesystem::remove_all(this->storePath / "issuers");
    const TrustStore withoutIssuers(this->StorePath());
    EXPECT_TRUE(this->Listed(withoutIssuers, SecurityListType::IssuerList).empty());
    EXPECT_TRUE(this->Logged("Directory " + (this->storePath / "issuers").string() +
                             " does not exist. => Cannot load any Trusted Certificates"));
}

TEST_F(TrustStoreTest, AddElementWritesTheFileNamedByTheIdentifier)
{
    TrustStore store(this->StorePath());
    const std::string rootId = Sha256Hex(ToDer(this->pki.root.get()));
    const std::string crlId = Sha256Hex(ToDer(this->pki.crl.get()));

    EXPECT_EQ(
        SecurityConfigurationError::None, store.AddElement(SecurityListType::TrustList, ToPem(this->pki.root.get())));
    EXPECT_EQ(
        SecurityConfigurationError::None, store.AddElement(SecurityListType::TrustList, ToDer(this->pki.root.get())));
    EXPECT_EQ(std::vector<std::string>{rootId + ".der"}, this->Files("trusted"));
    EXPECT_EQ(ToDer(this->pki.root.get()), Io::File::ReadAll(StorePath() + "/trusted/" + rootId + ".der"));
    EXPECT_EQ(std::vector<std::string>{rootId}, this->Listed(store, SecurityListType::TrustList));

    EXPECT_EQ(SecurityConfigurationError::None,
        store.AddElement(SecurityListType::IssuerList, ToPem(this->pki.intermediate.get())));
    EXPECT_EQ(
        std::vector<std::string>{Sha256Hex(ToDer(this->pki.intermediate.get())) + ".der"}, this->Files("issuers"));
    EXPECT_EQ(SecurityConfigurationError::None,
        store.AddElement(SecurityListType::IssuerCrlList, ToPem(this->pki.crl.get())));
    EXPECT_EQ(
        SecurityConfigurationError::None, store.AddElement(SecurityListType::TrustCrlList, ToDer(this->pki.crl.get())));
    EXPECT_EQ(std::vector<std::string>{crlId + ".crl"}, this->Files("issuers/crl"));
    EXPECT_EQ(std::vector<std::string>{crlId + ".crl"}, this->Files("trusted/crl"));
    EXPECT_EQ(ToDer(this->pki.crl.get()), Io::File::ReadAll(StorePath() + "/trusted/crl/" + crlId + ".crl"));

    // What was added takes part at once and after reopening.
    store.SetCRLCheck(true, false);
    EXPECT_FALSE(store.ValidateCertificate(Cert(this->pki.revoked), std::vector<Certificate>()));
    EXPECT_TRUE(store.ValidateCertificate(Cert(this->pki.leaf), std::vector<Certificate>()));
    TrustStore reopened(this->StorePath());
    reopened.SetCRLCheck(true, false);
    EXPECT_TRUE(reopened.ValidateCertificate(Cert(this->pki.leaf), std::vector<Certificate>()));
}

TEST_F(TrustStoreTest, AddElementReportsWhatWentWrong)
{
    TrustStore store(this->StorePath());
    EXPECT_EQ(SecurityConfigurationError::DecodeError,
        store.AddElement(SecurityListType::TrustList, {'n', 'o', ' ', 'c', 'e', 'r', 't'}));
    EXPECT_TRUE(this->Logged("ParseException in TrustStore::addElementToCertificateMap"));
    EXPECT_EQ(SecurityConfigurationError::DecodeError,
        store.AddElement(SecurityListType::IssuerCrlList, ToDer(this->pki.root.get())));
    EXPECT_TRUE(this->Logged("ParseException in TrustStore::addElementToCrlMap"));
    EXPECT_EQ(SecurityConfigurationError::ListTypeNotSupported,
        store.AddElement(static_cast<SecurityListType>(7), ToPem(this->pki.root.get())));
    EXPECT_TRUE(this->Files("trusted").empty());

    std::filesystem::remove_all(this->storePath / "trusted");
    EXPECT_EQ(SecurityConfigurationError::IOError,
        store.AddElement(SecurityListType::TrustList, ToPem(this->pki.root.get())));
    EXPECT_TRUE(this->Logged("IoException in TrustStore::addElementToCertificateMap"));
    std::filesystem::remove_all(this->storePath / "issuers");
    EXPECT_EQ(SecurityConfigurationError::IOError,
        store.AddElement(SecurityListType::IssuerCrlList, ToPem(this->pki.crl.get())));
    EXPECT_TRUE(this->Logged("IoException in TrustStore::addElementToCrlMap"));
}

// Pins the fault that an element added and then deleted through the same
// store object kept its file and came back at the next open.
TEST_F(TrustStoreTest, DeleteElementRemovesTheFileOfAnElementAddedThroughTheSameObject)
{
    const std::string rootId = Sha256Hex(ToDer(this->pki.root.get()));
    const std::string crlId = Sha256Hex(ToDer(this->pki.crl.get()));
    {
        TrustStore store(this->StorePath());
        ASSERT_EQ(SecurityConfigurationError::None,
            store.AddElement(SecurityListType::TrustList, ToPem(this->pki.root.get())));
        ASSERT_EQ(SecurityConfigurationError::None,
            store.AddElement(SecurityListType::TrustCrlList, ToPem(this->pki.crl.get())));
        EXPECT_EQ(SecurityConfigurationError::None, store.DeleteElement(SecurityListType::TrustList, String(rootId)));
        EXPECT_EQ(SecurityConfigurationError::None, store.DeleteElement(SecurityListType::TrustCrlList, String(crlId)));
        EXPECT_TRUE(this->Listed(store, SecurityListType::TrustList).empty());
    }
    EXPECT_TRUE(this->Files("trusted").empty());
    EXPECT_TRUE(this->Files("trusted/crl").empty());
    const TrustStore reopened(this->StorePath());
    EXPECT_TRUE(this->Listed(reopened, SecurityListType::TrustList).empty());
    EXPECT_TRUE(this->Listed(reopened, SecurityListType::TrustCrlList).empty());
}

TEST_F(TrustStoreTest, DeleteElementRemovesTheFileItWasReadFrom)
{
    this->WritePkiStore();
    const std::string intermediateId = Sha256Hex(ToDer(this->pki.intermediate.get()));
    {
        TrustStore store(this->StorePath());
        // Added again: now in its own file as well as in the one it was read from.
        ASSERT_EQ(SecurityConfigurationError::None,
            store.AddElement(SecurityListType::IssuerList, ToPem(this->pki.intermediate.get())));
        EXPECT_EQ(SecurityConfigurationError::ItemNotFound,
            store.DeleteElement(SecurityListType::IssuerList, String(std::string(64, '0'))));
        EXPECT_EQ(SecurityConfigurationError::ItemNotFound,
            store.DeleteElement(SecurityListType::TrustList, String(intermediateId)));
        EXPECT_EQ(SecurityConfigurationError::ListTypeNotSupported,
            store.DeleteElement(static_cast<SecurityListType>(9), String(intermediateId)));
        EXPECT_EQ(SecurityConfigurationError::None,
            store.DeleteElement(SecurityListType::IssuerList, String(intermediateId)));
        EXPECT_EQ(SecurityConfigurationError::ItemNotFound,
            store.DeleteElement(SecurityListType::IssuerList, String(intermediateId)));
    }
    EXPECT_TRUE(this->Files("issuers").empty());
    EXPECT_EQ(std::vector<std::string>{"root.crt"}, this->Files("trusted"));
}

TEST_F(TrustStoreTest, StoreWithoutDirectoryKeepsItsChangesInMemory)
{
    const std::filesystem::path callerFile = this->folder / "caller.pem";
    {
        std::ofstream out(callerFile, std::ios::binary);
        const std::vector<std::uint8_t> pem = ToPem(this->pki.root.get());
        out.write(reinterpret_cast<const char*>(pem.data()), static_cast<std::streamsize>(pem.size()));
    }
    TrustStore store({Certificate(String(callerFile.string()))}, {});
    const std::string rootId = Sha256Hex(ToDer(this->pki.root.get()));
    EXPECT_EQ(SecurityConfigurationError::None,
        store.AddElement(SecurityListType::IssuerList, ToPem(this->pki.intermediate.get())));
    EXPECT_TRUE(store.ValidateCertificate(Cert(this->pki.leaf), std::vector<Certificate>()));
    EXPECT_EQ(SecurityConfigurationError::None, store.DeleteElement(SecurityListType::TrustList, String(rootId)));
    EXPECT_TRUE(std::filesystem::exists(callerFile)) << "the caller's file is not the store's";
    EXPECT_FALSE(store.ValidateCertificate(Cert(this->pki.leaf), std::vector<Certificate>()));
}

TEST_F(TrustStoreTest, GeneratePemTrustListWritesTheTrustedCertificates)
{
    this->WritePkiStore();
    const TrustStore store(this->StorePath());
    const String target = this->At("new/folder/trust.pem");
    EXPECT_EQ(SecurityConfigurationError::None, store.GeneratePemTrustList(target));
    EXPECT_EQ(ToPem(this->pki.root.get()), Io::File::ReadAll(target)) << "trusted only, no issuers nor lists";

    const TrustStore empty({}, {});
    EXPECT_EQ(SecurityConfigurationError::None, empty.GeneratePemTrustList(target));
    EXPECT_TRUE(Io::File::ReadAll(target).empty());

    EXPECT_EQ(SecurityConfigurationError::UnknownError, store.GeneratePemTrustList(this->At("new")));
    EXPECT_TRUE(this->Logged("can't generate Pem TrustListFile into " + this->At("new").GetStdString() +
                             " for TrustStore " + this->StorePath().GetStdString() + ". Message: "));
}

// Pins the fault that the trust list was deleted before the new one was
// written: a write that fails leaves the previous list whole.
TEST_F(TrustStoreTest, GeneratePemTrustListThatCannotBeWrittenKeepsTheOldFile)
{
    std::vector<Certificate> many;
    for (std::uint8_t serial = 1; serial <= 12; ++serial)
    {
        CertificateRequest request;
        request.commonName = "Trusted " + std::to_string(serial);
        request.serial = {serial};
        const PkeyPtr key = MakeEcKey();
        many.emplace_back(MakeCertificate(request, key.get(), nullptr, nullptr).get());
    }
    const TrustStore store(many, {});
    const String target = this->At("trust.pem");
    const std::vector<std::uint8_t> old{'o', 'l', 'd'};
    Io::File::WriteAll(target, old);

    // A file-size limit makes every write beyond it fail, as a full disk does.
    rlimit saved{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &saved));
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &limited));
    const SecurityConfigurationError result = store.GeneratePemTrustList(target);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(SecurityConfigurationError::UnknownError, result);
    EXPECT_EQ(old, Io::File::ReadAll(target));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(this->folder))
    {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ((std::vector<std::string>{"openssl.cnf", "store", "trust.pem"}), Sorted(names)) << "no temporary left";
}

TEST_F(TrustStoreTest, InitSslContextInstallsTrustedCertificatesAndLists)
{
    this->WritePkiStore();
    TrustStore store(this->StorePath());
    store.SetCRLCheck(true, true);
    SSL_CTX* context = SSL_CTX_new(TLS_method());
    ASSERT_NE(nullptr, context);
    store.InitSslContext(context);
    X509_STORE* installed = SSL_CTX_get_cert_store(context);
    ASSERT_NE(nullptr, installed);

    int certificates = 0;
    int crls = 0;
    STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(installed);
    for (int i = 0; i < sk_X509_OBJECT_num(objects); ++i)
    {
        const X509_LOOKUP_TYPE type = X509_OBJECT_get_type(sk_X509_OBJECT_value(objects, i));
        certificates += type == X509_LU_X509 ? 1 : 0;
        crls += type == X509_LU_CRL ? 1 : 0;
    }
    EXPECT_EQ(1, certificates) << "the trusted root only, no issuers";
    EXPECT_EQ(1, crls);
    EXPECT_EQ(static_cast<unsigned long>(X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL),
        X509_VERIFY_PARAM_get_flags(X509_STORE_get0_param(installed)));
    SSL_CTX_free(context);

    // A store of its own for each caller, with the flags as set.
    store.SetCRLCheck(true, false);
    X509_STORE* own = store.CreateX509Store();
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(
        static_cast<unsigned long>(X509_V_FLAG_CRL_CHECK), X509_VERIFY_PARAM_get_flags(X509_STORE_get0_param(own)));
    X509_STORE_free(own);
    store.SetCRLCheck(false, false);
    own = store.CreateX509Store();
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(0ul, X509_VERIFY_PARAM_get_flags(X509_STORE_get0_param(own)));
    X509_STORE_free(own);
}

TEST_F(TrustStoreTest, VerifyCallbackPassesOnWithoutAStore)
{
    X509_STORE_CTX* context = X509_STORE_CTX_new();
    ASSERT_NE(nullptr, context);
    EXPECT_EQ(1, TrustStore::VerifyCallbackStatic(1, context));
    EXPECT_EQ(0, TrustStore::VerifyCallbackStatic(0, context));
    X509_STORE_CTX_free(context);
}

// The names of the list types and results are what services and logs show.
TEST(SecurityEnumerationTest, NamesAndStreamsOfListTypesAndResults)
{
    const std::vector<std::pair<SecurityListType, const char*>> lists = {{SecurityListType::TrustList, "TrustList"},
        {SecurityListType::IssuerList, "IssuerList"}, {SecurityListType::TrustCrlList, "TrustCrlList"},
        {SecurityListType::IssuerCrlList, "IssuerCrlList"}};
    for (const auto& [value, name] : lists)
    {
        EXPECT_STREQ(name, Kiv::GetEnumString(value));
        std::ostringstream out;
        out << value;
        EXPECT_EQ(name, out.str());
        SecurityListType read = SecurityListType::IssuerCrlList;
        std::istringstream in(std::string(" ") + name + " rest");
        EXPECT_TRUE(static_cast<bool>(in >> read)) << name;
        EXPECT_EQ(value, read);
    }
    const std::vector<const char*> results = {"None", "StoreNotFound", "ItemNotFound", "IOError",
        "ListTypeNotSupported", "DecodeError", "NotImplemented", "KeyTypeNotSupported", "ReadOnly", "UnknownError",
        "StoreExists"};
    for (std::size_t value = 0; value < results.size(); ++value)
    {
        EXPECT_STREQ(results[value], Kiv::GetEnumString(static_cast<SecurityConfigurationError>(value)));
    }
    SecurityConfigurationError kept = SecurityConfigurationError::ReadOnly;
    std::istringstream lowerCase("ioerror");
    EXPECT_FALSE(static_cast<bool>(lowerCase >> kept)) << "names are case-sensitive";
    EXPECT_EQ(SecurityConfigurationError::ReadOnly, kept);
    std::ostringstream unnamed;
    unnamed << static_cast<SecurityListType>(4);
    EXPECT_EQ("4", unnamed.str());
    EXPECT_TRUE(unnamed.fail());
    EXPECT_EQ(1u, sizeof(SecurityListType));
    EXPECT_EQ(1u, sizeof(SecurityConfigurationError));
}

} // namespace Kiv::System::Commons::Security::Tests
