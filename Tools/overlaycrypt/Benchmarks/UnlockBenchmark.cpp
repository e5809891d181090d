// The cost of an unlock (token record, TPM unseal, keyslot test) against the bare
// keyslot test with the secret already known. Keyslots use a cheap pbkdf2 here,
// so the ratio shows what the tool adds, not the key derivation that dominates
// on a controller.
#include "Tools/overlaycrypt/CryptDeviceManager.hpp"
#include "Tools/overlaycrypt/Tests/StandInActivator.hpp"
#include "Tools/overlaycrypt/Tests/Swtpm.hpp"
#include "Tools/overlaycrypt/Tpm2Token.hpp"

#include "Kiv/System/Commons/Benchmarks/RatioReporter.hpp"

#include <benchmark/benchmark.h>

#include <libcryptsetup.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace Tools::overlaycrypt;

struct Volume
{
    Volume()
    {
        char pattern[] = "/tmp/overlaycrypt-bench-XXXXXX";
        folder = mkdtemp(pattern);
        tpm = std::make_unique<Tests::Swtpm>(folder);
        versionFile = (folder / "tpm_version_major").string();
        std::ofstream(versionFile) << "2\n";
        image = (folder / "volume.img").string();
        std::ofstream(image, std::ios::binary);
        std::filesystem::resize_file(image, 32u << 20);
        tokens.AddToken(std::make_unique<Tpm2Token>(tpm->Tcti(), versionFile));
        activator = std::make_unique<Tests::StandInActivator>("/dev/null");
        PbkdfSettings pbkdf{"pbkdf2", "sha256", 0, 1000, 0, 0, CRYPT_PBKDF_NO_BENCHMARK};
        settings.formatPbkdf = pbkdf;
        settings.keySlotPbkdf = pbkdf;
        CryptDeviceManager(image, tokens, *activator, settings).EnableEncryption("recover-me");

        // The keyslot and secret the token holds, for the bare reference.
        CryptWrapper wrapper(image, *activator, settings);
        for (int id = 0; id < CryptDeviceManager::MaxTokens && slot < 0; ++id)
        {
            std::string json = wrapper.GetTokenJson(id);
            TolvaneTokenInfo record;
            if (!json.empty() && record.Parse(json))
            {
                slot = record.GetKeySlots().at(0);
                secret = tokens.FindToken("Tpm2Token")->GetSecret(record);
            }
        }
    }
    ~Volume()
    {
        tpm.reset();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    std::unique_ptr<Tests::Swtpm> tpm;
    std::string versionFile;
    std::string image;
    TokenManager tokens;
    std::unique_ptr<Tests::StandInActivator> activator;
    CryptSettings settings;
    int slot = -1;
    Bytes secret;
};

Volume& SharedVolume()
{
    static Volume volume;
    return volume;
}

void BM_Unlock(benchmark::State& state)
{
    Volume& volume = SharedVolume();
    for (auto _ : state)
    {
        CryptDeviceManager manager(volume.image, volume.tokens, *volume.activator, volume.settings);
        if (manager.Unlock("overlay") != UnlockOutcome::Opened)
        {
            state.SkipWithError("unlock failed");
            break;
        }
    }
}
BENCHMARK(BM_Unlock)->Unit(benchmark::kMillisecond);

void BM_BareKeyslotCheck(benchmark::State& state)
{
    Volume& volume = SharedVolume();
    for (auto _ : state)
    {
        crypt_device* device = nullptr;
        crypt_init(&device, volume.image.c_str());
        crypt_load(device, CRYPT_LUKS2, nullptr);
        int result = crypt_activate_by_passphrase(device, nullptr, volume.slot,
                                                  reinterpret_cast<const char*>(volume.secret.data()),
                                                  volume.secret.size(), 0);
        crypt_free(device);
        if (result < 0)
        {
            state.SkipWithError("keyslot refused its secret");
            break;
        }
    }
}
BENCHMARK(BM_BareKeyslotCheck)->Unit(benchmark::kMillisecond);

const bool registered =
    Kiv::System::Commons::Benchmarks::RatioReporter::Register("unlock", "BM_Unlock", "BM_BareKeyslotCheck");

} // namespace
