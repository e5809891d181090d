#include "Tools/overlaycrypt/CryptDeviceManager.hpp"
#include "Tools/overlaycrypt/Tests/StandInActivator.hpp"
#include "Tools/overlaycrypt/Tests/Swtpm.hpp"
#include "Tools/overlaycrypt/Tests/TestFolder.hpp"
#include "Tools/overlaycrypt/Tests/ToolRun.hpp"
#include "Tools/overlaycrypt/Tpm2Token.hpp"

#include <gtest/gtest.h>

#include <libcryptsetup.h>

namespace Tools::overlaycrypt::Tests {

namespace {

// Keyslot tests cost milliseconds instead of a second and 100 MiB each.
CryptSettings CheapSettings()
{
    PbkdfSettings pbkdf{"pbkdf2", "sha256", 0, 1000, 0, 0, CRYPT_PBKDF_NO_BENCHMARK};
    CryptSettings settings;
    settings.formatPbkdf = pbkdf;
    settings.keySlotPbkdf = pbkdf;
    return settings;
}

// Delegates to the real TPM token, failing where a test asks it to.
class FaultyToken : public IToken
{
public:
    explicit FaultyToken(std::unique_ptr<IToken> inner)
        : inner(std::move(inner))
    {
    }
    Bytes GetSecret(const TolvaneTokenInfo& info) override { return inner->GetSecret(info); }
    void StoreSecret(TolvaneTokenInfo& info, const Bytes& secret) override
    {
        if (failStore)
        {
            throw std::runtime_error("failed to create sealing object");
        }
        inner->StoreSecret(info, secret);
        if (oversizeRecord)
        {
            // More than the LUKS2 JSON area holds: cryptsetup refuses the token.
            info.SetData("padding", std::string(1 << 20, 'A'));
        }
    }
    std::string GetName() override { return inner->GetName(); }
    bool IsAvaliable() override { return inner->IsAvaliable(); }
    int GetPriority() override { return inner->GetPriority(); }

    bool failStore = false;
    bool oversizeRecord = false;

private:
    std::unique_ptr<IToken> inner;
};

// What the header holds, read with a context of its own.
struct HeaderState
{
    std::string label;
    std::string subsystem;
    int keyslots = 0;
    std::vector<int> tokens;
};

HeaderState ReadHeader(const std::string& image)
{
    HeaderState state;
    crypt_device* device = nullptr;
    EXPECT_EQ(crypt_init(&device, image.c_str()), 0);
    EXPECT_EQ(crypt_load(device, CRYPT_LUKS2, nullptr), 0);
    state.label = crypt_get_label(device) ? crypt_get_label(device) : "";
    state.subsystem = crypt_get_subsystem(device) ? crypt_get_subsystem(device) : "";
    for (int slot = 0; slot < crypt_keyslot_max(CRYPT_LUKS2); ++slot)
    {
        crypt_keyslot_info info = crypt_keyslot_status(device, slot);
        if (info == CRYPT_SLOT_ACTIVE || info == CRYPT_SLOT_ACTIVE_LAST)
        {
            ++state.keyslots;
        }
    }
    for (int id = 0; id < 32; ++id)
    {
        const char* json = nullptr;
        if (crypt_token_json_get(device, id, &json) >= 0)
        {
            state.tokens.push_back(id);
        }
    }
    crypt_free(device);
    return state;
}

void RemoveToken(const std::string& image, int id)
{
    crypt_device* device = nullptr;
    ASSERT_EQ(crypt_init(&device, image.c_str()), 0);
    ASSERT_EQ(crypt_load(device, CRYPT_LUKS2, nullptr), 0);
    EXPECT_GE(crypt_token_json_set(device, id, nullptr), 0);
    crypt_free(device);
}

class CryptDeviceManagerTest : public ::testing::Test
{
protected:
    CryptDeviceManagerTest()
        : tpm(folder.path)
        , activator(folder.File("activations"))
    {
        versionFile = folder.WriteFile("tpm_version_major", "2\n");
        auto token = std::make_unique<FaultyToken>(std::make_unique<Tpm2Token>(tpm.Tcti(), versionFile));
        faulty = token.get();
        tokens.AddToken(std::move(token));
        image = folder.MakeImage("volume.img");
    }

    std::unique_ptr<CryptDeviceManager> Manager()
    {
        return std::make_unique<CryptDeviceManager>(image, tokens, activator, CheapSettings());
    }

    TestFolder folder;
    Swtpm tpm;
    StandInActivator activator;
    std::string versionFile;
    TokenManager tokens;
    FaultyToken* faulty = nullptr;
    std::string image;
    const std::string password = "recover-me";
};

TEST_F(CryptDeviceManagerTest, EnableEncryptionFormatsBindsAndUnlocks)
{
    Manager()->EnableEncryption(password);
    HeaderState state = ReadHeader(image);
    EXPECT_EQ(state.label, "encryptedoverlay");
    EXPECT_EQ(state.subsystem, "encryptedoverlay");
    EXPECT_EQ(state.keyslots, 2);
    EXPECT_EQ(state.tokens.size(), 1u);

    auto manager = Manager();
    EXPECT_TRUE(manager->CheckPassword(password));
    EXPECT_FALSE(manager->CheckPassword("wrong"));
    EXPECT_EQ(manager->Unlock("overlay"), UnlockOutcome::Opened);
    EXPECT_EQ(activator.ActiveNames(), std::set<std::string>{"overlay"});
}

TEST_F(CryptDeviceManagerTest, RebindReplacesTheBinding)
{
    Manager()->EnableEncryption(password);
    int oldToken = ReadHeader(image).tokens.at(0);
    Manager()->BindDevice(password);
    HeaderState state = ReadHeader(image);
    EXPECT_EQ(state.keyslots, 2);
    ASSERT_EQ(state.tokens.size(), 1u);
    EXPECT_NE(state.tokens[0], oldToken);
    EXPECT_EQ(Manager()->Unlock("overlay"), UnlockOutcome::Opened);
}

// A bind that fails on its way used to remove the old binding first and leave the
// volume without a working token (and, for a TPM error, with an orphan keyslot).
TEST_F(CryptDeviceManagerTest, FailedBindKeepsTheOldBindingAndAddsNoKeyslot)
{
    struct Case
    {
        const char* name;
        std::string password;
        bool failStore;
        bool oversizeRecord;
        std::string message;
    } cases[] = {
        {"wrong password", "wrong", false, false, "failed to add new keyslot"},
        {"TPM error", password, true, false, "failed to create sealing object"},
        {"token refused", password, false, true, "failed to store token in luks header"},
    };
    Manager()->EnableEncryption(password);
    for (const Case& c : cases)
    {
        faulty->failStore = c.failStore;
        faulty->oversizeRecord = c.oversizeRecord;
        try
        {
            Manager()->BindDevice(c.password);
            ADD_FAILURE() << c.name << ": no error";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
        faulty->failStore = false;
        faulty->oversizeRecord = false;
        HeaderState state = ReadHeader(image);
        EXPECT_EQ(state.keyslots, 2) << c.name;
        EXPECT_EQ(state.tokens.size(), 1u) << c.name;
        EXPECT_EQ(Manager()->Unlock(std::string("after ") + c.name), UnlockOutcome::Opened) << c.name;
    }
}

// An empty password formatted a volume that anyone could open.
TEST_F(CryptDeviceManagerTest, EmptyPasswordIsRefusedAndTheVolumeUntouched)
{
    std::string before = ReadWholeFile(image);
    EXPECT_THROW(Manager()->EnableEncryption(""), std::runtime_error);
    EXPECT_EQ(ReadWholeFile(image), before);

    Manager()->EnableEncryption(password);
    before = ReadWholeFile(image);
    EXPECT_THROW(Manager()->BindDevice(""), std::runtime_error);
    EXPECT_EQ(ReadWholeFile(image), before);
}

// Every failed unlock used to rebind, replacing a binding that works.
TEST_F(CryptDeviceManagerTest, BusyNameIsNoReasonToRecover)
{
    Manager()->EnableEncryption(password);
    ASSERT_EQ(Manager()->Unlock("overlay"), UnlockOutcome::Opened);
    std::string before = ReadWholeFile(image);
    EXPECT_EQ(Manager()->Unlock("overlay"), UnlockOutcome::BindingWorks);
    EXPECT_EQ(ReadWholeFile(image), before);
}

TEST_F(CryptDeviceManagerTest, MissingTokenNeedsRecoveryWhichRebinds)
{
    Manager()->EnableEncryption(password);
    RemoveToken(image, ReadHeader(image).tokens.at(0));
    auto manager = Manager();
    EXPECT_EQ(manager->Unlock("overlay"), UnlockOutcome::NeedsRecovery);
    EXPECT_FALSE(manager->TryRecoverDevice("wrong"));
    ASSERT_TRUE(manager->TryRecoverDevice(password));
    EXPECT_EQ(manager->Unlock("overlay"), UnlockOutcome::Opened);
    // The orphan keyslot of the removed token stays: it is listed in no record.
    EXPECT_EQ(ReadHeader(image).tokens.size(), 1u);
}

TEST_F(CryptDeviceManagerTest, ForeignTokensAreKept)
{
    Manager()->EnableEncryption(password);
    {
        crypt_device* device = nullptr;
        ASSERT_EQ(crypt_init(&device, image.c_str()), 0);
        ASSERT_EQ(crypt_load(device, CRYPT_LUKS2, nullptr), 0);
        ASSERT_GE(crypt_token_json_set(device, CRYPT_ANY_TOKEN, R"({"type":"other","keyslots":[]})"), 0);
        crypt_free(device);
    }
    Manager()->BindDevice(password);
    EXPECT_EQ(ReadHeader(image).tokens.size(), 2u);
    EXPECT_EQ(Manager()->Unlock("overlay"), UnlockOutcome::Opened);
}

TEST_F(CryptDeviceManagerTest, VolumeWithoutTokenAndNoHeader)
{
    EXPECT_THROW(Manager()->CheckPassword(password), std::invalid_argument);
    EXPECT_EQ(Manager()->Unlock("overlay"), UnlockOutcome::NeedsRecovery);
    EXPECT_THROW(CryptDeviceManager(folder.File("missing/volume.img"), tokens, activator), std::invalid_argument);
}

} // namespace

} // namespace Tools::overlaycrypt::Tests
