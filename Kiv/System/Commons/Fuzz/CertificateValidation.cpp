// Validates certificates from arbitrary bytes the way a peer's or a device's
// certificate is checked: a trust store loaded from a folder of trusted and
// issuer certificates and revocation lists, the device-identity validator's
// list of trusted certificates, and a signature checked against a
// certificate's public key.
// The input is a flags byte (bit 0 revocation check, bit 1 revocation check
// of the chain, bit 2 host name "localhost", bit 3 expired issuers accepted,
// bit 4 the signature part is the identity's key file instead),
// then parts of a 16-bit little-endian length and its bytes: the certificate
// to validate, a signature, the signed data, then the store's files in turn
// as trusted certificate, issuer certificate and revocation list of the
// trusted list. Bad input must end in a refusal or an exception of the
// system's family.
#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Commons/Security/AsymmetricVerifier.hpp"
#include "Kiv/System/Commons/Security/Certificate.hpp"
#include "Kiv/System/Commons/Security/DeviceIdentityValidator.hpp"
#include "Kiv/System/Commons/Security/IdentityStore.hpp"
#include "Kiv/System/Commons/Security/TrustStore.hpp"
#include "Kiv/System/Commons/Tests/FuzzProcessOnce.hpp"

#include <openssl/evp.h>
#include <openssl/x509_vfy.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Kiv::String;
using namespace Kiv::System::Commons::Security;

using Bytes = std::vector<std::uint8_t>;

// A store holds a handful of files; more only slow the run.
constexpr std::size_t MaxStoreFiles = 9;

std::vector<Bytes> SplitParts(const std::uint8_t* data, std::size_t size)
{
    std::vector<Bytes> parts;
    std::size_t at = 0;
    while (at + 2 <= size && parts.size() < 3 + MaxStoreFiles)
    {
        const std::size_t length = data[at] | static_cast<std::size_t>(data[at + 1]) << 8;
        at += 2;
        const std::size_t take = std::min(length, size - at);
        parts.emplace_back(data + at, data + at + take);
        at += take;
    }
    parts.resize(std::max<std::size_t>(parts.size(), 3));
    return parts;
}

struct StoreFolder
{
    StoreFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "kiv-fuzz-trust-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
        {
            std::abort();
        }
        this->path = pattern;
        fs::create_directories(this->path / "trusted" / "crl");
        fs::create_directories(this->path / "issuers" / "crl");
        fs::create_directories(this->path / "identities" / "device");
    }
    ~StoreFolder()
    {
        std::error_code ignored;
        fs::remove_all(this->path, ignored);
    }
    StoreFolder(const StoreFolder&) = delete;
    StoreFolder& operator=(const StoreFolder&) = delete;

    void Write(const fs::path& name, const Bytes& bytes) const
    {
        std::ofstream(this->path / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path path;
};

void VerifySignature(const std::vector<Bytes>& parts)
{
    AsymmetricVerifier verifier(EVP_sha256(), parts[0]);
    verifier.Update(parts[2]);
    (void)verifier.Finalize(parts[1]);
}

void ValidateAgainstStore(std::uint8_t flags, const std::vector<Bytes>& parts)
{
    const StoreFolder folder;
    std::string trustedText;
    for (std::size_t i = 3; i < parts.size(); ++i)
    {
        const std::string name = std::to_string(i);
        switch ((i - 3) % 3)
        {
        case 0:
            folder.Write(fs::path("trusted") / (name + ".crt"), parts[i]);
            trustedText.append(parts[i].begin(), parts[i].end());
            break;
        case 1: folder.Write(fs::path("issuers") / (name + ".crt"), parts[i]); break;
        default: folder.Write(fs::path("trusted") / "crl" / (name + ".pem"), parts[i]); break;
        }
    }
    TrustStore store(String(folder.path.string()));
    store.SetCRLCheck((flags & 1) != 0, (flags & 2) != 0);
    if ((flags & 4) != 0)
    {
        store.SetHostNameToVerify("localhost");
    }
    store.SetAcceptExpiredIssuer((flags & 8) != 0);
    X509_STORE* x509Store = store.CreateX509Store();
    X509_STORE_free(x509Store);
    try
    {
        const Certificate certificate(parts[0]);
        (void)store.ValidateCertificate(certificate, std::vector<Certificate>());
    }
    catch (const Kiv::Exception&)
    {
        // Bytes that are no certificate: refused when they are read.
    }
    DeviceIdentityValidator validator{String(trustedText)};
    (void)validator.GetStatus();
    if ((flags & 16) != 0)
    {
        // The certificate (with whatever chain follows it) and the key of a
        // device identity, as the identity store reads them from its folder.
        folder.Write(fs::path("identities") / "device" / IdentityStore::CertificateFileName, parts[0]);
        folder.Write(fs::path("identities") / "device" / IdentityStore::KeyFileName, parts[1]);
        auto identity = std::make_shared<IdentityStore>(
            String((folder.path / "identities").string()), "device", IdentityStore::KeyMustExist::No);
        (void)identity->GetDerCertificateWithChain();
        (void)identity->GetIssuerPemCertificates();
        (void)validator.Validate(identity);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Kiv::System::Commons::Tests::SetUpFuzzProcessOnce();
    if (size == 0)
    {
        return 0;
    }
    const std::vector<Bytes> parts = SplitParts(data + 1, size - 1);
    try
    {
        VerifySignature(parts);
        ValidateAgainstStore(data[0], parts);
    }
    catch (const Kiv::Exception&)
    {
        // Refused input: the system's own error.
    }
    return 0;
}
