#include "Tools/overlaycrypt/Tpm2Access.hpp"

#include <tss2/tss2_mu.h>
#include <tss2/tss2_tctildr.h>

#include <openssl/crypto.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace Tools::overlaycrypt {

namespace {

TPM2B_PUBLIC PrimaryTemplate()
{
    TPM2B_PUBLIC result{};
    TPMT_PUBLIC& area = result.publicArea;
    area.type = TPM2_ALG_ECC;
    area.nameAlg = TPM2_ALG_SHA256;
    area.objectAttributes = TPMA_OBJECT_FIXEDTPM | TPMA_OBJECT_FIXEDPARENT | TPMA_OBJECT_SENSITIVEDATAORIGIN
        | TPMA_OBJECT_USERWITHAUTH | TPMA_OBJECT_NODA | TPMA_OBJECT_RESTRICTED | TPMA_OBJECT_DECRYPT;
    area.parameters.eccDetail.symmetric.algorithm = TPM2_ALG_AES;
    area.parameters.eccDetail.symmetric.keyBits.aes = 128;
    area.parameters.eccDetail.symmetric.mode.aes = TPM2_ALG_CFB;
    area.parameters.eccDetail.scheme.scheme = TPM2_ALG_NULL;
    area.parameters.eccDetail.curveID = TPM2_ECC_NIST_P256;
    area.parameters.eccDetail.kdf.scheme = TPM2_ALG_NULL;
    return result;
}

TPM2B_PUBLIC SealedObjectTemplate()
{
    TPM2B_PUBLIC result{};
    TPMT_PUBLIC& area = result.publicArea;
    area.type = TPM2_ALG_KEYEDHASH;
    area.nameAlg = TPM2_ALG_SHA256;
    area.objectAttributes = TPMA_OBJECT_FIXEDTPM | TPMA_OBJECT_FIXEDPARENT | TPMA_OBJECT_USERWITHAUTH | TPMA_OBJECT_NODA;
    area.parameters.keyedHashDetail.scheme.scheme = TPM2_ALG_NULL;
    return result;
}

} // namespace

Tpm2EsysContext::Tpm2EsysContext(const std::string& tcti)
{
    if (!tcti.empty())
    {
        InitializeTctiContext(tcti);
    }
    TSS2_RC rc = Esys_Initialize(&esysContext, tctiContext, nullptr);
    if (rc != TSS2_RC_SUCCESS)
    {
        esysContext = nullptr;
        if (tctiContext != nullptr)
        {
            Tss2_TctiLdr_Finalize(&tctiContext);
        }
        throw std::runtime_error(fmt::format("Esys_Initialize failed error: {}", static_cast<unsigned>(rc)));
    }
}

Tpm2EsysContext::~Tpm2EsysContext()
{
    if (esysContext != nullptr)
    {
        Esys_Finalize(&esysContext);
    }
    if (tctiContext != nullptr)
    {
        Tss2_TctiLdr_Finalize(&tctiContext);
    }
}

void Tpm2EsysContext::InitializeTctiContext(const std::string& tcti)
{
    GetLogger().Log(log4cplus::DEBUG_LOG_LEVEL, "InitializeTctiContext: {}", tcti);
    TSS2_RC rc = Tss2_TctiLdr_Initialize(tcti.c_str(), &tctiContext);
    if (rc != TSS2_RC_SUCCESS)
    {
        tctiContext = nullptr;
        throw std::runtime_error(
            fmt::format("could not initialize tcti context with: {}, error: {}", tcti, static_cast<unsigned>(rc)));
    }
}

Tpm2ObjectData::Tpm2ObjectData(TPM2B_PRIVATE* privateArea, TPM2B_PUBLIC* publicArea)
    : privateArea(privateArea)
    , publicArea(publicArea)
{
}

Tpm2ObjectData::Tpm2ObjectData(const Bytes& publicBytes, const Bytes& privateBytes)
    : privateArea(static_cast<TPM2B_PRIVATE*>(std::calloc(1, sizeof(TPM2B_PRIVATE))))
    , publicArea(static_cast<TPM2B_PUBLIC*>(std::calloc(1, sizeof(TPM2B_PUBLIC))))
{
    size_t publicOffset = 0;
    size_t privateOffset = 0;
    if (privateArea == nullptr || publicArea == nullptr
        || Tss2_MU_TPM2B_PUBLIC_Unmarshal(publicBytes.data(), publicBytes.size(), &publicOffset, publicArea) != TSS2_RC_SUCCESS
        || Tss2_MU_TPM2B_PRIVATE_Unmarshal(privateBytes.data(), privateBytes.size(), &privateOffset, privateArea)
            != TSS2_RC_SUCCESS)
    {
        Esys_Free(privateArea);
        Esys_Free(publicArea);
        throw std::runtime_error("could not parse Tpm2ObjectData");
    }
}

Tpm2ObjectData::~Tpm2ObjectData()
{
    Esys_Free(privateArea);
    Esys_Free(publicArea);
}

Bytes Tpm2ObjectData::MarshalPublic() const
{
    Bytes buffer(sizeof(TPM2B_PUBLIC));
    size_t offset = 0;
    if (Tss2_MU_TPM2B_PUBLIC_Marshal(publicArea, buffer.data(), buffer.size(), &offset) != TSS2_RC_SUCCESS)
    {
        return {};
    }
    buffer.resize(offset);
    return buffer;
}

Bytes Tpm2ObjectData::MarshalPrivate() const
{
    Bytes buffer(sizeof(TPM2B_PRIVATE));
    size_t offset = 0;
    if (Tss2_MU_TPM2B_PRIVATE_Marshal(privateArea, buffer.data(), buffer.size(), &offset) != TSS2_RC_SUCCESS)
    {
        return {};
    }
    buffer.resize(offset);
    return buffer;
}

Tpm2Access::Tpm2Access(const std::string& tcti)
    : context(std::make_unique<Tpm2EsysContext>(tcti))
{
}

Tpm2Access::~Tpm2Access()
{
    Flush(sessionHandle);
    Flush(primaryHandle);
}

void Tpm2Access::Flush(ESYS_TR& handle)
{
    if (handle != ESYS_TR_NONE && handle != ESYS_TR_PASSWORD)
    {
        // Nothing to do about a failed flush at this point: the context ends anyway.
        Esys_FlushContext(context->Get(), handle);
        handle = ESYS_TR_NONE;
    }
}

ESYS_TR Tpm2Access::CreatePrimary()
{
    Flush(primaryHandle);
    TPM2B_SENSITIVE_CREATE sensitive{};
    TPM2B_PUBLIC inPublic = PrimaryTemplate();
    TPM2B_DATA outsideInfo{};
    TPML_PCR_SELECTION creationPcr{};
    TSS2_RC rc = Esys_CreatePrimary(context->Get(), ESYS_TR_RH_OWNER, ESYS_TR_PASSWORD, ESYS_TR_NONE, ESYS_TR_NONE,
                                    &sensitive, &inPublic, &outsideInfo, &creationPcr, &primaryHandle, nullptr, nullptr,
                                    nullptr, nullptr);
    if (rc != TSS2_RC_SUCCESS)
    {
        primaryHandle = ESYS_TR_NONE;
        throw std::runtime_error("failed to create primary");
    }
    return primaryHandle;
}

ESYS_TR Tpm2Access::StartAuthSession()
{
    Flush(sessionHandle);
    TPMT_SYM_DEF symmetric{};
    symmetric.algorithm = TPM2_ALG_AES;
    symmetric.keyBits.aes = 128;
    symmetric.mode.aes = TPM2_ALG_CFB;
    ESYS_TR session = ESYS_TR_NONE;
    TSS2_RC rc = Esys_StartAuthSession(context->Get(), primaryHandle, primaryHandle, ESYS_TR_NONE, ESYS_TR_NONE,
                                       ESYS_TR_NONE, nullptr, TPM2_SE_HMAC, &symmetric, TPM2_ALG_SHA256, &session);
    if (rc != TSS2_RC_SUCCESS)
    {
        throw std::runtime_error("failed to start session");
    }
    sessionHandle = session;
    return sessionHandle;
}

std::unique_ptr<Tpm2ObjectData> Tpm2Access::CreateSealingObject(const Bytes& secret)
{
    if (secret.size() > MaxSealedDataSize)
    {
        throw std::runtime_error(
            fmt::format("Tpm2Access::CreateSealingObject data size to be sealed ({}) exceeds TPM2_MAX_SYM_DATA ({})",
                        secret.size(), MaxSealedDataSize));
    }
    TPM2B_SENSITIVE_CREATE sensitive{};
    sensitive.sensitive.data.size = static_cast<UINT16>(secret.size());
    std::copy(secret.begin(), secret.end(), sensitive.sensitive.data.buffer);
    TPM2B_PUBLIC inPublic = SealedObjectTemplate();
    TPM2B_DATA outsideInfo{};
    TPML_PCR_SELECTION creationPcr{};
    TPM2B_PRIVATE* outPrivate = nullptr;
    TPM2B_PUBLIC* outPublic = nullptr;
    TSS2_RC rc = Esys_Create(context->Get(), primaryHandle, sessionHandle, ESYS_TR_NONE, ESYS_TR_NONE, &sensitive,
                             &inPublic, &outsideInfo, &creationPcr, &outPrivate, &outPublic, nullptr, nullptr, nullptr);
    // The secret leaves this stack frame only as the TPM's sealed blob.
    OPENSSL_cleanse(&sensitive, sizeof(sensitive));
    if (rc != TSS2_RC_SUCCESS)
    {
        Esys_Free(outPrivate);
        Esys_Free(outPublic);
        throw std::runtime_error("failed to create sealing object");
    }
    return std::make_unique<Tpm2ObjectData>(outPrivate, outPublic);
}

ESYS_TR Tpm2Access::Load(const Tpm2ObjectData& object)
{
    ESYS_TR handle = ESYS_TR_NONE;
    TSS2_RC rc = Esys_Load(context->Get(), primaryHandle, sessionHandle, ESYS_TR_NONE, ESYS_TR_NONE,
                           object.GetPrivate(), object.GetPublic(), &handle);
    if (rc != TSS2_RC_SUCCESS)
    {
        throw std::runtime_error("failed to create load object");
    }
    return handle;
}

Bytes Tpm2Access::Unseal(const Tpm2ObjectData& object)
{
    ESYS_TR handle = Load(object);
    TPM2B_SENSITIVE_DATA* outData = nullptr;
    TSS2_RC rc = Esys_Unseal(context->Get(), handle, sessionHandle, ESYS_TR_NONE, ESYS_TR_NONE, &outData);
    Flush(handle);
    if (rc != TSS2_RC_SUCCESS)
    {
        Esys_Free(outData);
        throw std::runtime_error("failed to create unseal data object");
    }
    Bytes result(outData->buffer, outData->buffer + outData->size);
    OPENSSL_cleanse(outData, sizeof(*outData));
    Esys_Free(outData);
    return result;
}

} // namespace Tools::overlaycrypt
