// A stand-in for the device's TPM engine, for tests only: an OpenSSL engine
// module that OpenSSL loads by its identifier from the folder named by
// OPENSSL_ENGINES. It keeps its keys in software, but serves them the way the
// TPM engine does:
//  - the pass phrases arrive through the control commands "TPM_SRK_PASS" and
//    "TPM_KEY_PASS" (never from the environment); initialisation fails
//    without the storage root key's pass phrase;
//  - a key identifier is either a key file of the engine (a PEM private key
//    encrypted with the key pass phrase) or a persistent handle text
//    ("0x81..."), which names the key file "<handle>.pem" in the folder set
//    by the control command "HANDLE_DIR";
//  - RSA and EC keys come back bound to methods of the engine, so that every
//    signature is made here; "PRIVATE_OPERATIONS" (ENGINE_ctrl with the
//    command's number) answers how many were made.
#define OPENSSL_SUPPRESS_DEPRECATED

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/engine.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <atomic>
#include <cstring>
#include <string>

#ifndef KIV_TEST_ENGINE_ID
#define KIV_TEST_ENGINE_ID "kivtesttpm"
#endif

namespace
{

constexpr int srkPassCommand = ENGINE_CMD_BASE;
constexpr int keyPassCommand = ENGINE_CMD_BASE + 1;
constexpr int handleDirCommand = ENGINE_CMD_BASE + 2;
constexpr int privateOperationsCommand = ENGINE_CMD_BASE + 3;

const ENGINE_CMD_DEFN commands[] = {
    {srkPassCommand, "TPM_SRK_PASS", "Pass phrase of the storage root key", ENGINE_CMD_FLAG_STRING},
    {keyPassCommand, "TPM_KEY_PASS", "Pass phrase of the keys", ENGINE_CMD_FLAG_STRING},
    {handleDirCommand, "HANDLE_DIR", "Folder of the key files of persistent handles", ENGINE_CMD_FLAG_STRING},
    {privateOperationsCommand, "PRIVATE_OPERATIONS", "Number of private key operations made",
        ENGINE_CMD_FLAG_NO_INPUT},
    {0, nullptr, nullptr, 0},
};

std::string srkPass;
std::string keyPass;
std::string handleDirectory;
std::atomic<long> privateOperations{0};
RSA_METHOD* rsaMethod = nullptr;
EC_KEY_METHOD* ecMethod = nullptr;

void Wipe(std::string& secret)
{
    if (!secret.empty())
    {
        OPENSSL_cleanse(secret.data(), secret.size());
    }
    secret.clear();
}

int RsaPrivateEncrypt(int length, const unsigned char* from, unsigned char* to, RSA* rsa, int padding)
{
    ++privateOperations;
    return RSA_meth_get_priv_enc(RSA_PKCS1_OpenSSL())(length, from, to, rsa, padding);
}

int RsaPrivateDecrypt(int length, const unsigned char* from, unsigned char* to, RSA* rsa, int padding)
{
    ++privateOperations;
    return RSA_meth_get_priv_dec(RSA_PKCS1_OpenSSL())(length, from, to, rsa, padding);
}

using EcSign = int (*)(int, const unsigned char*, int, unsigned char*, unsigned int*, const BIGNUM*,
    const BIGNUM*, EC_KEY*);
using EcSignSetup = int (*)(EC_KEY*, BN_CTX*, BIGNUM**, BIGNUM**);
using EcSignSig = ECDSA_SIG* (*)(const unsigned char*, int, const BIGNUM*, const BIGNUM*, EC_KEY*);

int EcSignWrapper(int type, const unsigned char* digest, int digestLength, unsigned char* signature,
    unsigned int* signatureLength, const BIGNUM* kinv, const BIGNUM* r, EC_KEY* key)
{
    ++privateOperations;
    EcSign sign = nullptr;
    EC_KEY_METHOD_get_sign(EC_KEY_get_default_method(), &sign, nullptr, nullptr);
    return sign(type, digest, digestLength, signature, signatureLength, kinv, r, key);
}

int Control(ENGINE* /*engine*/, int command, long /*number*/, void* pointer, void (*/*function*/)(void))
{
    const char* text = static_cast<const char*>(pointer);
    switch (command)
    {
    case srkPassCommand:
        Wipe(srkPass);
        srkPass = text != nullptr ? text : "";
        return 1;
    case keyPassCommand:
        Wipe(keyPass);
        keyPass = text != nullptr ? text : "";
        return 1;
    case handleDirCommand:
        handleDirectory = text != nullptr ? text : "";
        return 1;
    case privateOperationsCommand:
        return static_cast<int>(privateOperations.load());
    default:
        return 0;
    }
}

int Initialise(ENGINE* /*engine*/)
{
    if (srkPass.empty())
    {
        ERR_raise_data(ERR_LIB_USER, ERR_R_PASSED_NULL_PARAMETER, "no pass phrase of the storage root key");
        return 0;
    }
    return 1;
}

int Finish(ENGINE* /*engine*/)
{
    // The pass phrases belong to one initialisation, as the TPM's session
    // does: an engine initialised again needs them again, whichever test ran
    // before.
    Wipe(srkPass);
    Wipe(keyPass);
    return 1;
}

int Destroy(ENGINE* /*engine*/)
{
    // Runs when the process cleans OpenSSL up, after every key is gone.
    Wipe(srkPass);
    Wipe(keyPass);
    RSA_meth_free(rsaMethod);
    rsaMethod = nullptr;
    EC_KEY_METHOD_free(ecMethod);
    ecMethod = nullptr;
    return 1;
}

// The software key, moved onto the engine's methods where it has them.
EVP_PKEY* BindToEngine(EVP_PKEY* software)
{
    EVP_PKEY* bound = nullptr;
    if (EVP_PKEY_get_base_id(software) == EVP_PKEY_RSA)
    {
        RSA* rsa = EVP_PKEY_get1_RSA(software);
        bound = EVP_PKEY_new();
        if (rsa == nullptr || bound == nullptr || RSA_set_method(rsa, rsaMethod) != 1 ||
            EVP_PKEY_assign_RSA(bound, rsa) != 1)
        {
            RSA_free(rsa);
            EVP_PKEY_free(bound);
            bound = nullptr;
        }
    }
    else if (EVP_PKEY_get_base_id(software) == EVP_PKEY_EC)
    {
        EC_KEY* ec = EVP_PKEY_get1_EC_KEY(software);
        bound = EVP_PKEY_new();
        if (ec == nullptr || bound == nullptr || EC_KEY_set_method(ec, ecMethod) != 1 ||
            EVP_PKEY_assign_EC_KEY(bound, ec) != 1)
        {
            EC_KEY_free(ec);
            EVP_PKEY_free(bound);
            bound = nullptr;
        }
    }
    else
    {
        // A kind of key the TPM does not make: handed out as it is.
        return software;
    }
    EVP_PKEY_free(software);
    return bound;
}

EVP_PKEY* LoadPrivateKey(ENGINE* /*engine*/, const char* keyIdentifier, UI_METHOD* /*ui*/, void* /*data*/)
{
    if (keyIdentifier == nullptr)
    {
        return nullptr;
    }
    std::string path = keyIdentifier;
    if (path.rfind("0x81", 0) == 0)
    {
        path = handleDirectory + "/" + path + ".pem";
    }
    BIO* bio = BIO_new_file(path.c_str(), "r");
    if (bio == nullptr)
    {
        return nullptr;
    }
    EVP_PKEY* software = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, const_cast<char*>(keyPass.c_str()));
    BIO_free(bio);
    return software != nullptr ? BindToEngine(software) : nullptr;
}

int Bind(ENGINE* engine, const char* id)
{
    if (id != nullptr && std::strcmp(id, KIV_TEST_ENGINE_ID) != 0)
    {
        return 0;
    }
    if (rsaMethod == nullptr)
    {
        rsaMethod = RSA_meth_dup(RSA_PKCS1_OpenSSL());
        RSA_meth_set1_name(rsaMethod, "Kiv test TPM RSA");
        RSA_meth_set_priv_enc(rsaMethod, RsaPrivateEncrypt);
        RSA_meth_set_priv_dec(rsaMethod, RsaPrivateDecrypt);
    }
    if (ecMethod == nullptr)
    {
        ecMethod = EC_KEY_METHOD_new(EC_KEY_get_default_method());
        EcSignSetup setup = nullptr;
        EcSignSig signSig = nullptr;
        EC_KEY_METHOD_get_sign(EC_KEY_get_default_method(), nullptr, &setup, &signSig);
        EC_KEY_METHOD_set_sign(ecMethod, EcSignWrapper, setup, signSig);
    }
    return ENGINE_set_id(engine, KIV_TEST_ENGINE_ID) == 1 && ENGINE_set_name(engine, "Kiv test TPM engine") == 1 &&
           ENGINE_set_cmd_defns(engine, commands) == 1 && ENGINE_set_ctrl_function(engine, Control) == 1 &&
           ENGINE_set_init_function(engine, Initialise) == 1 && ENGINE_set_finish_function(engine, Finish) == 1 &&
           ENGINE_set_destroy_function(engine, Destroy) == 1 &&
           ENGINE_set_load_privkey_function(engine, LoadPrivateKey) == 1;
}

} // namespace

extern "C"
{
IMPLEMENT_DYNAMIC_BIND_FN(Bind)
IMPLEMENT_DYNAMIC_CHECK_FN()
}
