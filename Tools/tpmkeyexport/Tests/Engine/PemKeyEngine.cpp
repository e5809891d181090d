// A "dynamic" OpenSSL engine for the tests: its private-key loader reads a PEM key
// file, standing in for the TPM engine whose key it would load from the TPM.
#define OPENSSL_SUPPRESS_DEPRECATED

#include <openssl/engine.h>
#include <openssl/pem.h>

#include <cstdio>

namespace {

EVP_PKEY* LoadPemKey(ENGINE*, const char* keyId, UI_METHOD*, void*)
{
    std::FILE* file = std::fopen(keyId, "r");
    if (file == nullptr)
    {
        ERR_raise_data(ERR_LIB_ENGINE, ENGINE_R_FAILED_LOADING_PRIVATE_KEY, "cannot open %s", keyId);
        return nullptr;
    }
    EVP_PKEY* key = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    return key;
}

int Bind(ENGINE* engine, const char*)
{
    return ENGINE_set_id(engine, "pemkey") && ENGINE_set_name(engine, "PEM key test engine")
        && ENGINE_set_load_privkey_function(engine, LoadPemKey);
}

} // namespace

extern "C" {
IMPLEMENT_DYNAMIC_CHECK_FN()
IMPLEMENT_DYNAMIC_BIND_FN(Bind)
}
