#include "Tools/overlaycrypt/Tpm12Token.hpp"

#include <trousers/tss.h>

#include <cstring>
#include <memory>
#include <stdexcept>

#ifndef KIV_TPM_PASS_PHRASE
#error "KIV_TPM_PASS_PHRASE (the SRK usage secret) must be set by the build"
#endif

namespace Tools::overlaycrypt {

namespace {

constexpr char SrkSecret[] = KIV_TPM_PASS_PHRASE;
static_assert(sizeof(SrkSecret) == 11, "the TPM pass phrase has 10 letters");

void Check(TSS_RESULT result, const char* message)
{
    if (result != TSS_SUCCESS)
    {
        throw std::runtime_error(message);
    }
}

class Tpm12Context
{
public:
    Tpm12Context()
    {
        Check(Tspi_Context_Create(&handle), "failed to create tpm 1.2 context");
        if (Tspi_Context_Connect(handle, nullptr) != TSS_SUCCESS)
        {
            Tspi_Context_Close(handle);
            throw std::runtime_error("failed to create tpm 1.2 context connect");
        }
    }
    ~Tpm12Context() { Tspi_Context_Close(handle); }
    Tpm12Context(const Tpm12Context&) = delete;
    Tpm12Context& operator=(const Tpm12Context&) = delete;

    TSS_HCONTEXT Get() const { return handle; }

    // Copies TSS-owned memory and releases it.
    Bytes TakeMemory(BYTE* memory, UINT32 length) const
    {
        Bytes result(memory, memory + length);
        Tspi_Context_FreeMemory(handle, memory);
        return result;
    }

private:
    TSS_HCONTEXT handle = 0;
};

class Tpm12Key
{
public:
    Tpm12Key(std::shared_ptr<Tpm12Context> context, TSS_HKEY key)
        : context(std::move(context))
        , key(key)
    {
    }
    ~Tpm12Key() { Tspi_Context_CloseObject(context->Get(), key); }
    Tpm12Key(const Tpm12Key&) = delete;
    Tpm12Key& operator=(const Tpm12Key&) = delete;

    TSS_HKEY Get() const { return key; }
    const Tpm12Context& GetContext() const { return *context; }

private:
    std::shared_ptr<Tpm12Context> context;
    TSS_HKEY key;
};

// Closes an encrypted-data object on every path.
class Tpm12EncData
{
public:
    explicit Tpm12EncData(const Tpm12Context& context)
        : context(context)
    {
        Check(Tspi_Context_CreateObject(context.Get(), TSS_OBJECT_TYPE_ENCDATA, TSS_ENCDATA_BIND, &handle),
              "Tspi_Context_CreateObject failed");
    }
    ~Tpm12EncData() { Tspi_Context_CloseObject(context.Get(), handle); }
    Tpm12EncData(const Tpm12EncData&) = delete;
    Tpm12EncData& operator=(const Tpm12EncData&) = delete;

    TSS_HENCDATA Get() const { return handle; }

private:
    const Tpm12Context& context;
    TSS_HENCDATA handle = 0;
};

std::unique_ptr<Tpm12Key> LoadSrk(const std::shared_ptr<Tpm12Context>& context, const char* secret, UINT32 length)
{
    TSS_UUID srkUuid = TSS_UUID_SRK;
    TSS_HKEY srk = 0;
    Check(Tspi_Context_LoadKeyByUUID(context->Get(), TSS_PS_TYPE_SYSTEM, srkUuid, &srk),
          "Tspi_Context_LoadKeyByUUID SRK failed");
    auto key = std::make_unique<Tpm12Key>(context, srk);
    TSS_HPOLICY policy = 0;
    Check(Tspi_GetPolicyObject(srk, TSS_POLICY_USAGE, &policy), "Tspi_GetPolicyObject SRK failed");
    Check(Tspi_Policy_SetSecret(policy, TSS_SECRET_MODE_PLAIN, length,
                                reinterpret_cast<BYTE*>(const_cast<char*>(secret))),
          "Tspi_Policy_SetSecret SRK failed");
    return key;
}

std::unique_ptr<Tpm12Key> CreateBindKey(const std::shared_ptr<Tpm12Context>& context, const Tpm12Key& srk)
{
    TSS_HKEY handle = 0;
    Check(Tspi_Context_CreateObject(context->Get(), TSS_OBJECT_TYPE_RSAKEY,
                                    TSS_KEY_SIZE_2048 | TSS_KEY_TYPE_BIND | TSS_KEY_VOLATILE, &handle),
          "Tspi_Context_CreateObject failed");
    auto key = std::make_unique<Tpm12Key>(context, handle);
    Check(Tspi_SetAttribUint32(handle, TSS_TSPATTRIB_KEY_INFO, TSS_TSPATTRIB_KEYINFO_ENCSCHEME,
                               TSS_ES_RSAESOAEP_SHA1_MGF1),
          "Tspi_SetAttribUint32 failed");
    Check(Tspi_Key_CreateKey(handle, srk.Get(), 0), "Tspi_Key_CreateKey failed");
    return key;
}

std::unique_ptr<Tpm12Key> LoadKeyByBlob(const std::shared_ptr<Tpm12Context>& context, const Tpm12Key& srk, Bytes blob)
{
    TSS_HKEY handle = 0;
    Check(Tspi_Context_LoadKeyByBlob(context->Get(), srk.Get(), static_cast<UINT32>(blob.size()), blob.data(), &handle),
          "Tspi_Context_LoadKeyByBlob failed");
    return std::make_unique<Tpm12Key>(context, handle);
}

Bytes GetKeyBlob(const Tpm12Key& key)
{
    UINT32 length = 0;
    BYTE* blob = nullptr;
    Check(Tspi_GetAttribData(key.Get(), TSS_TSPATTRIB_KEY_BLOB, TSS_TSPATTRIB_KEYBLOB_BLOB, &length, &blob),
          "Tspi_GetAttribData TSS_TSPATTRIB_KEY_BLOB failed");
    return key.GetContext().TakeMemory(blob, length);
}

Bytes Bind(const Tpm12Key& key, Bytes data)
{
    Tpm12EncData encData(key.GetContext());
    Check(Tspi_Data_Bind(encData.Get(), key.Get(), static_cast<UINT32>(data.size()), data.data()),
          "Tspi_Data_Bind failed");
    UINT32 length = 0;
    BYTE* blob = nullptr;
    Check(Tspi_GetAttribData(encData.Get(), TSS_TSPATTRIB_ENCDATA_BLOB, TSS_TSPATTRIB_ENCDATABLOB_BLOB, &length, &blob),
          "Tspi_GetAttribData TSS_TSPATTRIB_ENCDATA_BLOB failed");
    return key.GetContext().TakeMemory(blob, length);
}

Bytes Unbind(const Tpm12Key& key, Bytes blob)
{
    Tpm12EncData encData(key.GetContext());
    Check(Tspi_SetAttribData(encData.Get(), TSS_TSPATTRIB_ENCDATA_BLOB, TSS_TSPATTRIB_ENCDATABLOB_BLOB,
                             static_cast<UINT32>(blob.size()), blob.data()),
          "Tspi_SetAttribData failed");
    UINT32 length = 0;
    BYTE* data = nullptr;
    Check(Tspi_Data_Unbind(encData.Get(), key.Get(), &length, &data), "Tspi_Data_Unbind failed");
    return key.GetContext().TakeMemory(data, length);
}

} // namespace

Tpm12Token::Tpm12Token(std::string versionFile)
    : versionFile(std::move(versionFile))
{
}

bool Tpm12Token::IsAvaliable()
{
    std::string version = ReadTpmVersion(versionFile);
    return version == "1" || version == "1.2";
}

void Tpm12Token::StoreSecret(TolvaneTokenInfo& info, const Bytes& secret)
{
    auto context = std::make_shared<Tpm12Context>();
    auto srk = LoadSrk(context, SrkSecret, sizeof(SrkSecret) - 1);
    auto key = CreateBindKey(context, *srk);
    Bytes keyBlob = GetKeyBlob(*key);
    Bytes encrypted = Bind(*key, secret);
    info.SetData("tpm12key", Base64Encode(keyBlob));
    info.SetData("tpm12data", Base64Encode(encrypted));
}

Bytes Tpm12Token::GetSecret(const TolvaneTokenInfo& info)
{
    Bytes keyBlob = Base64Decode(info.GetData("tpm12key"));
    Bytes encrypted = Base64Decode(info.GetData("tpm12data"));
    auto context = std::make_shared<Tpm12Context>();
    auto srk = LoadSrk(context, SrkSecret, sizeof(SrkSecret) - 1);
    auto key = LoadKeyByBlob(context, *srk, keyBlob);
    return Unbind(*key, encrypted);
}

} // namespace Tools::overlaycrypt
