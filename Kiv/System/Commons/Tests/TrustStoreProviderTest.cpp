#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Io/NotExistException.hpp"
#include "Kiv/System/Commons/Security/TrustStoreProvider.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"
#include "Kiv/System/Commons/Tests/SecurityTestMaterial.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::System::Commons::Security::Tests
{

using Commons::Tests::MessageOf;

// Two search paths "a" and "b" below the test's folder; the edit path "edit"
// is searched last, as the start-up configures it.
class TrustStoreProviderTest : public SecurityTest
{
protected:
    void SetUp() override
    {
        SecurityTest::SetUp();
        for (const char* path : {"a", "b", "edit"})
        {
            std::filesystem::create_directories(this->folder / path);
        }
        // Made after the log manager, which its logger needs.
        this->owned = std::make_unique<TrustStoreProvider>();
        this->owned->AddSearchPath(this->At("a"), false);
        this->owned->AddSearchPath(this->At("b"), false);
        this->owned->AddSearchPath(this->At("edit"), true);
    }

    void MakeStore(const std::string& searchPath, const std::string& name) const
    {
        TrustStore(this->At(searchPath + "/" + name)).CreateAllDirectories();
    }

    bool IsDirectory(const std::string& relative) const
    {
        return std::filesystem::is_directory(this->folder / relative);
    }

    String OpenedPath(const std::string& name)
    {
        std::shared_ptr<TrustStore> store;
        return this->Provider().TryGetTrustStore(String(name), store) ? store->GetPath() : String("<none>");
    }

    void TearDown() override
    {
        this->owned.reset();
        SecurityTest::TearDown();
    }

    TrustStoreProvider& Provider() const
    {
        return *this->owned;
    }

    std::unique_ptr<TrustStoreProvider> owned;
};

TEST_F(TrustStoreProviderTest, FindsTheStoreOfTheFirstSearchPathThatHasIt)
{
    this->MakeStore("b", "s");
    EXPECT_EQ(this->At("b/s"), this->OpenedPath("s"));
    this->MakeStore("a", "s");
    EXPECT_EQ(this->At("a/s"), this->OpenedPath("s"));
    EXPECT_EQ(this->At("a/s"), this->Provider().GetTrustStore("s")->GetPath());

    std::shared_ptr<TrustStore> untouched =
        std::make_shared<TrustStore>(std::vector<Certificate>(), std::vector<Certificate>());
    const TrustStore* before = untouched.get();
    EXPECT_FALSE(this->Provider().TryGetTrustStore("missing", untouched));
    EXPECT_EQ(before, untouched.get());
}

// A store name is refused rather than taken as "no store", and an empty
// name is no exception.
TEST_F(TrustStoreProviderTest, RefusedAndUnknownNamesFailClearly)
{
    this->MakeStore("a", "s");
    std::shared_ptr<TrustStore> store;
    for (const std::string& name : {std::string(""), std::string("."), std::string(".."), std::string("../a/s"),
             std::string("s/"), std::string(64, 's')})
    {
        EXPECT_FALSE(this->Provider().TryGetTrustStore(String(name), store)) << name;
        EXPECT_EQ(nullptr, store);
        EXPECT_EQ("TrustStore name " + name + " is not allowed",
            MessageOf<ArgumentOutOfRangeException>([&] { (void)this->Provider().GetTrustStore(String(name)); }));
    }
    EXPECT_TRUE(this->Logged("TrustStore name ../a/s is not allowed"));
    EXPECT_FALSE(this->Provider().TryGetTrustStore("evil\nname", store));
    EXPECT_TRUE(this->Logged("TrustStore name evilname is not allowed")) << "one log line per entry";
    EXPECT_EQ("TrustStore missing does not exist",
        MessageOf<Io::NotExistException>([&] { (void)this->Provider().GetTrustStore("missing"); }));
}

// Pins the fault that an empty search path (no edit path configured) was
// searched, so that a store named "tmp" was the world-writable "/tmp".
TEST_F(TrustStoreProviderTest, AnEmptySearchPathIsNeverSearched)
{
    ASSERT_TRUE(std::filesystem::is_directory("/tmp"));
    TrustStoreProvider readOnly;
    readOnly.AddSearchPath("", true);
    std::shared_ptr<TrustStore> store;
    EXPECT_FALSE(readOnly.TryGetTrustStore("tmp", store));
    EXPECT_EQ(nullptr, store);
    EXPECT_THROW((void)readOnly.GetTrustStore("tmp"), Io::NotExistException);
    EXPECT_TRUE(readOnly.ListStores().empty());
    EXPECT_EQ(std::vector<String>{""}, readOnly.GetSearchPaths()) << "kept as configured";
    EXPECT_EQ(SecurityConfigurationError::ReadOnly, readOnly.AddStore("tmp"));
    EXPECT_EQ(SecurityConfigurationError::ReadOnly, readOnly.RemoveStore("tmp"));
    EXPECT_EQ(SecurityConfigurationError::ReadOnly, readOnly.RenameStore("tmp", "x"));

    TrustStoreProvider none;
    EXPECT_FALSE(none.TryGetTrustStore("tmp", store));
    EXPECT_TRUE(none.ListStores().empty());
    EXPECT_EQ(SecurityConfigurationError::ReadOnly, none.AddStore("tmp"));
}

TEST_F(TrustStoreProviderTest, AddStoreCreatesACompleteStoreInTheEditPath)
{
    EXPECT_EQ(SecurityConfigurationError::None, this->Provider().AddStore("s"));
    for (const char* sub : {"trusted", "issuers", "trusted/crl", "issuers/crl", "rejected"})
    {
        EXPECT_TRUE(this->IsDirectory(std::string("edit/s/") + sub)) << sub;
    }
    EXPECT_TRUE(this->Logged("TrustStore created with name: s"));
    EXPECT_EQ(SecurityConfigurationError::StoreExists, this->Provider().AddStore("s"));
    EXPECT_EQ(this->At("edit/s"), this->OpenedPath("s"));

    // A store of that name in an earlier search path keeps hiding the new one
    // and is left as it was.
    std::filesystem::create_directories(this->folder / "a/t");
    EXPECT_EQ(SecurityConfigurationError::None, this->Provider().AddStore("t"));
    EXPECT_TRUE(this->IsDirectory("edit/t/trusted/crl"));
    EXPECT_FALSE(this->IsDirectory("a/t/trusted"));
    EXPECT_EQ(this->At("a/t"), this->OpenedPath("t"));

    EXPECT_EQ(SecurityConfigurationError::UnknownError, this->Provider().AddStore("a/b"));
    EXPECT_EQ(SecurityConfigurationError::UnknownError, this->Provider().AddStore(""));
}

TEST_F(TrustStoreProviderTest, AddStoreReportsFileSystemFailures)
{
    std::ofstream(this->folder / "file").close();
    TrustStoreProvider onAFile;
    onAFile.AddSearchPath(this->At("file"), true);
    EXPECT_EQ(SecurityConfigurationError::IOError, onAFile.AddStore("s"));
    EXPECT_TRUE(this->Logged("Io Error while TrustStoreProvider::AddStore: "));
}

TEST_F(TrustStoreProviderTest, RemoveStoreRemovesOnlyStoresOfTheEditPath)
{
    this->MakeStore("edit", "s");
    this->MakeStore("a", "other");
    EXPECT_EQ(SecurityConfigurationError::StoreNotFound, this->Provider().RemoveStore("other"));
    EXPECT_TRUE(this->IsDirectory("a/other"));
    EXPECT_EQ(SecurityConfigurationError::None, this->Provider().RemoveStore("s"));
    EXPECT_FALSE(std::filesystem::exists(this->folder / "edit/s"));
    EXPECT_TRUE(this->Logged("TrustStore deleted, name: s"));
    EXPECT_EQ(SecurityConfigurationError::StoreNotFound, this->Provider().RemoveStore("s"));
    EXPECT_EQ(SecurityConfigurationError::UnknownError, this->Provider().RemoveStore(".."));
    EXPECT_TRUE(this->IsDirectory("edit"));
}

TEST_F(TrustStoreProviderTest, RenameStoreMovesWithinTheEditPath)
{
    this->MakeStore("edit", "old");
    this->MakeStore("edit", "taken");
    this->MakeStore("a", "elsewhere");
    EXPECT_EQ(SecurityConfigurationError::StoreExists, this->Provider().RenameStore("old", "taken"));
    EXPECT_TRUE(this->IsDirectory("edit/old/trusted"));
    EXPECT_EQ(SecurityConfigurationError::StoreNotFound, this->Provider().RenameStore("elsewhere", "moved"));
    EXPECT_EQ(SecurityConfigurationError::UnknownError, this->Provider().RenameStore("old", "../escaped"));
    EXPECT_EQ(SecurityConfigurationError::UnknownError, this->Provider().RenameStore(".old", "new"));
    EXPECT_EQ(SecurityConfigurationError::None, this->Provider().RenameStore("old", "new"));
    EXPECT_TRUE(this->IsDirectory("edit/new/trusted"));
    EXPECT_FALSE(std::filesystem::exists(this->folder / "edit/old"));
    EXPECT_TRUE(this->Logged("TrustStore renamed from: old, to: new"));
}

TEST_F(TrustStoreProviderTest, ListStoresNamesTheDirectoriesOfEverySearchPath)
{
    this->MakeStore("a", "s1");
    this->MakeStore("a", "s2");
    this->MakeStore("b", "s1");
    std::ofstream(this->folder / "a/not-a-store").close();
    std::filesystem::create_directories(this->folder / "edit/.hidden");

    std::vector<String> names = this->Provider().ListStores();
    ASSERT_EQ(4u, names.size());
    std::sort(names.begin(), names.begin() + 2);
    EXPECT_EQ((std::vector<String>{"s1", "s2", "s1", ".hidden"}), names) << "grouped by path; no name check";

    TrustStoreProvider slashes;
    slashes.AddSearchPath(this->At("a") + "/", false);
    slashes.AddSearchPath(this->At("b"), true);
    slashes.AddSearchPath(this->At("b"), true);
    names = slashes.ListStores();
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<String>{"s1", "s1", "s1", "s2"}), names) << "plain names; a path given twice lists twice";

    TrustStoreProvider missing;
    missing.AddSearchPath(this->At("missing"), false);
    EXPECT_EQ("Creation of the directory enumerator failed.",
        MessageOf<InvalidOperationException>([&] { (void)missing.ListStores(); }));
}

} // namespace Kiv::System::Commons::Security::Tests
