// tpmkeyexport: loads a TPM key through the OpenSSL TPM engine, proves that it signs
// and that the signature verifies with its public part, then writes that public key
// as DER SubjectPublicKeyInfo to standard output.
//
// The engine interface is deprecated in OpenSSL 3, yet the TPM engine is reached only through it.
#define OPENSSL_SUPPRESS_DEPRECATED

#include <openssl/crypto.h>
#include <openssl/engine.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#ifndef KIV_TPM_PASS_PHRASE
#error "KIV_TPM_PASS_PHRASE must be set by the build"
#endif
#ifndef TPMKEYEXPORT_ENGINE_PATH
#define TPMKEYEXPORT_ENGINE_PATH "/usr/lib/engines-3/tpm.so"
#endif

namespace {

constexpr int ChallengeSize = 200;
// PKCS #1 v1.5: the MD5 DigestInfo prefix (18 bytes) and at least 11 bytes of padding.
constexpr int SignatureOverhead = 18 + 11;

struct Free
{
    void operator()(ENGINE* engine) const { ENGINE_free(engine); }
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    void operator()(RSA* rsa) const { RSA_free(rsa); }
    void operator()(unsigned char* buffer) const { std::free(buffer); }
};
template<typename T>
using Owned = std::unique_ptr<T, Free>;

// The common fatal path: OpenSSL's error queue, and the engine line for 20 to 29.
int Fatal(int status)
{
    ERR_print_errors_fp(stderr);
    if (status >= 20 && status <= 29)
    {
        std::fprintf(stderr, "ENGINE ERROR: %d\nThe ENGINE causes the following segfault, not me\n", status);
    }
    return status;
}

// Frees everything it made on every path, so that the status is the tool's own.
int Export(const char* keyId)
{
    setenv("TPM_SRK_PASS", KIV_TPM_PASS_PHRASE, 1);
    setenv("TPM_KEY_PASS", KIV_TPM_PASS_PHRASE, 1);

    Owned<ENGINE> engine(ENGINE_by_id("dynamic"));
    if (!engine)
    {
        return Fatal(20);
    }
    if (!ENGINE_ctrl_cmd_string(engine.get(), "SO_PATH", TPMKEYEXPORT_ENGINE_PATH, 0)
        || !ENGINE_ctrl_cmd_string(engine.get(), "LOAD", nullptr, 0))
    {
        return Fatal(21);
    }
    if (!ENGINE_init(engine.get()))
    {
        return Fatal(22);
    }
    // The functional reference of ENGINE_init ends before the structural one.
    std::unique_ptr<ENGINE, int (*)(ENGINE*)> initialised(engine.get(), ENGINE_finish);

    Owned<EVP_PKEY> privateKey(ENGINE_load_private_key(engine.get(), keyId, nullptr, nullptr));
    if (!privateKey)
    {
        return Fatal(23);
    }
    if (EVP_PKEY_get_base_id(privateKey.get()) != EVP_PKEY_RSA)
    {
        std::fprintf(stderr, "TPM key not an RSA key\n");
        return 1;
    }
    Owned<RSA> rsa(EVP_PKEY_get1_RSA(privateKey.get()));
    if (!rsa)
    {
        std::fprintf(stderr, "TPM key: no RSA key found\n");
        return 2;
    }

    unsigned char challenge[ChallengeSize];
    RAND_bytes(challenge, sizeof(challenge));
    // A key under 2048 bits cannot sign 200 bytes behind the digest prefix:
    // the challenge is what the key can sign, at most 200 bytes.
    int challengeSize = std::min(ChallengeSize, RSA_size(rsa.get()) - SignatureOverhead);
    if (challengeSize < 1)
    {
        return Fatal(31);
    }

    Owned<unsigned char> signature(static_cast<unsigned char*>(std::malloc(static_cast<size_t>(RSA_size(rsa.get())))));
    if (!signature)
    {
        std::fprintf(stderr, "malloc() failed\n");
        return 3;
    }

    int derLength = i2d_PUBKEY(privateKey.get(), nullptr);
    if (derLength <= 0)
    {
        return Fatal(10);
    }
    Owned<unsigned char> der(static_cast<unsigned char*>(std::malloc(static_cast<size_t>(derLength))));
    if (!der)
    {
        std::fprintf(stderr, "malloc() failure\n");
        return 4;
    }
    unsigned char* writePos = der.get();
    i2d_PUBKEY(privateKey.get(), &writePos);
    const unsigned char* readPos = der.get();
    Owned<EVP_PKEY> publicKey(d2i_PUBKEY(nullptr, &readPos, derLength));
    if (!publicKey)
    {
        return Fatal(10);
    }
    Owned<RSA> publicRsa(EVP_PKEY_get1_RSA(publicKey.get()));
    if (!publicRsa)
    {
        std::fprintf(stderr, "TPM pubkey: no RSA key found\n");
        return 5;
    }

    unsigned int signatureLength = 0;
    if (!RSA_sign(NID_md5, challenge, static_cast<unsigned>(challengeSize), signature.get(), &signatureLength, rsa.get()))
    {
        return Fatal(31);
    }
    if (!RSA_verify(NID_md5, challenge, static_cast<unsigned>(challengeSize), signature.get(), signatureLength,
                    publicRsa.get()))
    {
        std::fprintf(stderr, "Failed to verify TPM signature with its public key!\n");
        return Fatal(32);
    }

    if (!i2d_PUBKEY_fp(stdout, publicKey.get()) || std::fflush(stdout) != 0)
    {
        return Fatal(10);
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
    OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
    ENGINE_load_builtin_engines();

    if (argc != 2)
    {
        std::printf("Usage: %s <tpmkey>\n"
                    "     Extracts the public key from a TPM key, checks it, and writes\n"
                    "     the DER encoded public key to stdout.\n"
                    "Version: 1.1\n",
                    argc > 0 ? argv[0] : "tpmkeyexport");
        return 1;
    }
    return Export(argv[1]);
}
