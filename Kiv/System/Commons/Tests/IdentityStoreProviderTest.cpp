#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Security/IdentityStoreProvider.hpp"
#include "Kiv/System/Commons/Tests/SecurityTestMaterial.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Security::Tests
{
namespace
{

using Error = SecurityConfigurationError;
using KeyMustExist = IdentityStore::KeyMustExist;

// Two read-only search paths A and B and the edit path E (also searched
// last), each a folder of the test.
class IdentityStoreProviderTest : public SecurityTest
{
protected:
    void SetUp() override
    {
        SecurityTest::SetUp();
        for (const char* name : {"A", "B", "E"})
        {
            std::filesystem::create_directories(this->folder / name);
        }
        this->provider = std::make_unique<IdentityStoreProvider>(std::vector<String>{this->Path("A"), this->Path("B")});
        this->provider->AddSearchPath(this->Path("E"), true);
    }

    String Path(const std::string& name) const
    {
        return String((this->folder / name).string());
    }

    bool IsFolder(const std::string& relative) const
    {
        return std::filesystem::is_directory(this->folder / relative);
    }

    std::unique_ptr<IdentityStoreProvider> provider;
    TestPki pki;
};

TEST_F(IdentityStoreProviderTest, ChangingOperationsReturnTheirResultCodes)
{
    IdentityStoreProvider readOnly(std::vector<String>{this->Path("A")});
    std::filesystem::create_directories(this->folder / "A" / "ro");
    std::filesystem::create_directories(this->folder / "E" / "taken");
    IdentityStoreProvider blocked;
    WriteBytes(this->folder / "file", {'x'});
    blocked.AddSearchPath(this->Path("file"), true);

    struct Case
    {
        const char* what;
        std::function<Error()> operation;
        Error expected;
    };
    IdentityStoreProvider& p = *this->provider;
    const Case cases[] = {
        {"add", [&] { return p.AddStore("new"); }, Error::None},
        {"add again", [&] { return p.AddStore("new"); }, Error::StoreExists},
        {"add a refused name", [&] { return p.AddStore("../new"); }, Error::UnknownError},
        {"add without edit path", [&] { return readOnly.AddStore("other"); }, Error::ReadOnly},
        {"add below a file", [&] { return blocked.AddStore("other"); }, Error::IOError},
        {"add with a TPM key type", [&] { return p.AddStore("tpm", KeyPairType::RSA_TPM_2048); },
            Error::KeyTypeNotSupported},
        {"add with a key", [&] { return p.AddStore("keyed", KeyPairType::RSA_2048); }, Error::None},
        {"add with a key and a taken name", [&] { return p.AddStore("keyed", KeyPairType::RSA_2048); },
            Error::StoreExists},
        {"add with a key and a refused name", [&] { return p.AddStore(".keyed", KeyPairType::RSA_2048); },
            Error::UnknownError},
        {"rename onto a store", [&] { return p.RenameStore("new", "taken"); }, Error::StoreExists},
        {"rename a missing store", [&] { return p.RenameStore("missing", "fresh"); }, Error::StoreNotFound},
        {"rename a store of another search path", [&] { return p.RenameStore("ro", "fresh"); },
            Error::StoreNotFound},
        {"rename to a refused name", [&] { return p.RenameStore("new", "a/b"); }, Error::UnknownError},
        {"rename without edit path", [&] { return readOnly.RenameStore("ro", "fresh"); }, Error::ReadOnly},
        {"rename", [&] { return p.RenameStore("new", "renamed"); }, Error::None},
        {"remove a store of another search path", [&] { return p.RemoveStore("ro"); }, Error::StoreNotFound},
        {"remove a refused name", [&] { return p.RemoveStore(""); }, Error::UnknownError},
        {"remove without edit path", [&] { return readOnly.RemoveStore("ro"); }, Error::ReadOnly},
        {"remove", [&] { return p.RemoveStore("renamed"); }, Error::None},
        {"remove again", [&] { return p.RemoveStore("renamed"); }, Error::StoreNotFound},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, c.operation()) << c.what;
    }

    EXPECT_TRUE(this->IsFolder("A/ro")) << "stores outside the edit path stay";
    EXPECT_FALSE(this->IsFolder("E/new"));
    EXPECT_FALSE(this->IsFolder("E/renamed"));
    EXPECT_TRUE(this->IsFolder("E/tpm")) << "the folder stays when the key type is refused";
    EXPECT_TRUE(std::filesystem::is_empty(this->folder / "E" / "tpm"));
    EXPECT_EQ(0600, FileMode(this->folder / "E" / "keyed" / "key.pem"));
    EXPECT_FALSE(std::filesystem::exists(this->folder / "other"));
    EXPECT_TRUE(this->Logged("Io Error while IdentityStoreProvider::AddStore: "));
}

TEST_F(IdentityStoreProviderTest, LookupsTakeTheFirstSearchPathAndReportWhyTheyFail)
{
    WriteIdentityStore(this->folder / "B" / "dup", this->pki.leaf.get(), {}, this->pki.leafKey.get());
    WriteIdentityStore(this->folder / "E" / "dup", this->pki.root.get(), {}, this->pki.rootKey.get());
    std::shared_ptr<IdentityStore> store;
    ASSERT_TRUE(this->provider->TryGetIdentityStore("dup", store, KeyMustExist::Yes));
    EXPECT_EQ(this->Path("B") + "/dup", store->GetStorePath());
    EXPECT_EQ(ToPem(this->pki.leaf.get()), store->GetPemCertificate());

    const std::shared_ptr<IdentityStore> kept = store;
    EXPECT_FALSE(this->provider->TryGetIdentityStore("missing", store, KeyMustExist::No));
    EXPECT_EQ(kept, store) << "the out argument stays";

    std::filesystem::create_directories(this->folder / "A" / "keyless");
    EXPECT_TRUE(this->provider->TryGetIdentityStore("keyless", store, KeyMustExist::No));
    EXPECT_FALSE(this->provider->TryGetIdentityStore("keyless", store, KeyMustExist::Yes));
    EXPECT_TRUE(this->Logged("TryGetIdentityStore failed with: No Keyfile (neither key.pem nor tpmkey.pem) found in "
                             "IdentityStore: " +
                             (this->folder / "A" / "keyless").string()));

    EXPECT_FALSE(this->provider->TryGetIdentityStore("evil\nname/x", store, KeyMustExist::No));
    EXPECT_TRUE(this->Logged("IdentityStore name evilname/x is not allowed"));
}

// Pins the search of an empty edit path: with no edit path configured the
// empty text is the last search path, and a store named "tmp" resolved to
// the world-writable "/tmp".
TEST_F(IdentityStoreProviderTest, AnEmptySearchPathIsNeverSearched)
{
    IdentityStoreProvider unconfigured;
    unconfigured.AddSearchPath("", true);
    EXPECT_EQ((std::vector<String>{""}), unconfigured.GetSearchPaths()) << "kept as configured";
    ASSERT_TRUE(std::filesystem::is_directory("/tmp"));
    std::shared_ptr<IdentityStore> store;
    EXPECT_FALSE(unconfigured.TryGetIdentityStore("tmp", store, KeyMustExist::No));
    EXPECT_EQ(nullptr, store);
    EXPECT_TRUE(unconfigured.ListStores().empty());
    EXPECT_EQ(Error::ReadOnly, unconfigured.AddStore("tmp"));
}

// Pins a key generated into a read-only store: AddStore with a key type
// looked the new store up by name, and a store of that name in an earlier
// search path got the new key instead, losing its own.
TEST_F(IdentityStoreProviderTest, AddStoreWithAKeyLeavesStoresOfOtherSearchPathsAlone)
{
    WriteIdentityStore(this->folder / "A" / "device", this->pki.leaf.get(), {}, this->pki.leafKey.get());
    const std::filesystem::path key = this->folder / "A" / "device" / "key.pem";
    const std::vector<std::uint8_t> before = PrivateKeyPem(this->pki.leafKey.get());

    EXPECT_EQ(Error::None, this->provider->AddStore("device", KeyPairType::RSA_2048));

    std::ifstream in(key, std::ios::binary);
    EXPECT_EQ(before, std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    EXPECT_TRUE(std::filesystem::exists(this->folder / "E" / "device" / "key.pem"));
    std::shared_ptr<IdentityStore> store;
    ASSERT_TRUE(this->provider->TryGetIdentityStore("device", store, KeyMustExist::Yes));
    EXPECT_TRUE(store->VerifyCertMatchesWithPrivateKey()) << "the earlier path still wins and keeps its key";
}

TEST_F(IdentityStoreProviderTest, ListStoresNamesEveryFolderOfEverySearchPath)
{
    for (const char* relative : {"A/x", "A/y", "B/x", "E/z"})
    {
        std::filesystem::create_directories(this->folder / relative);
    }
    WriteBytes(this->folder / "A" / "file", {'x'});
    std::vector<std::string> names;
    for (const String& name : this->provider->ListStores())
    {
        names.push_back(name.GetStdString());
    }
    std::sort(names.begin(), names.begin() + 2);
    EXPECT_EQ((std::vector<std::string>{"x", "y", "x", "z"}), names);

    IdentityStoreProvider slash(std::vector<String>{this->Path("B") + "/"});
    EXPECT_EQ((std::vector<String>{"x"}), slash.ListStores());

    IdentityStoreProvider missing(std::vector<String>{this->Path("missing")});
    EXPECT_THROW(missing.ListStores(), Kiv::Exception);
}

} // namespace
} // namespace Kiv::System::Commons::Security::Tests
