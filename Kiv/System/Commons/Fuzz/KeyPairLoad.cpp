// Fuzz target of private keys read from memory, the way an identity store
// checks a key handed to it (IdentityStore::SetKeyPair): PEM of any kind,
// DER and anything else either gives a usable key or an IoException, never a
// crash or a pass-phrase prompt. A key that loads has a public half, and the
// key type is set only for RSA keys of 2048 and 4096 bits.
#include "Kiv/AppDomain.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogManager.hpp"
#include "Kiv/System/Commons/Io/IoException.hpp"
#include "Kiv/System/Commons/Security/KeyPair.hpp"
#include "Kiv/System/Ve/Internal/ServiceFactory.hpp"

#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

using Kiv::System::Commons::Security::KeyPair;
using Kiv::System::Commons::Security::KeyPairType;

void Require(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

void EnsureRuntime()
{
    static const bool ready = [] {
        if (!Kiv::Singleton<Kiv::AppDomain>::IsCreated())
        {
            Kiv::Singleton<Kiv::AppDomain>::CreateInstance();
        }
        using Kiv::System::Commons::Diagnostics::Logging::LogLevel;
        using Kiv::System::Commons::Diagnostics::Logging::LogManager;
        Kiv::System::Ve::Internal::ServiceFactory::CreateServiceFactory();
        LogManager::Create(LogLevel::Off, nullptr, false, nullptr);
        return true;
    }();
    (void)ready;
}

void Check(const std::vector<std::uint8_t>& bytes)
{
    KeyPair pair;
    bool loaded = false;
    try
    {
        pair.LoadFromMemory(bytes);
        loaded = true;
    }
    catch (const Kiv::System::Commons::Io::IoException&)
    {
    }
    if (!loaded)
    {
        // The failure's text took OpenSSL's errors along.
        Require(ERR_peek_error() == 0);
        Require(pair.GetKeyType() == KeyPair::NoKeyType);
        return;
    }
    const EVP_PKEY* key = pair.GetKey().Get();
    Require(key != nullptr);
    const bool namedRsa =
        EVP_PKEY_get_id(key) == EVP_PKEY_RSA && (EVP_PKEY_get_bits(key) == 2048 || EVP_PKEY_get_bits(key) == 4096);
    Require(namedRsa == (pair.GetKeyType() != KeyPair::NoKeyType));
    Require(!pair.GetPublicKey().empty());
    ERR_clear_error();
}

// No key material is kept in the corpus: one key made here walks the path of
// a key that loads.
std::vector<std::uint8_t> GeneratedKeyPem()
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    std::vector<std::uint8_t> pem(data, data + (length > 0 ? length : 0));
    BIO_free(bio);
    EVP_PKEY_free(key);
    return pem;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureRuntime();
    static const bool selfChecked = [] {
        Check(GeneratedKeyPem());
        return true;
    }();
    (void)selfChecked;
    Check(std::vector<std::uint8_t>(data, data + size));
    return 0;
}
