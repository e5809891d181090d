#include "Kiv/Hardware/Modules/IdentificationData.Tpm12/Internal/TpmAccess.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslEVP_MD_CTX.hpp"

#include <openssl/evp.h>
#include <tss/tspi.h>
// After tspi.h, whose types it uses.
#include <trousers/trousers.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>

#ifndef KIV_TPM_WELL_KNOWN_SECRET
#error "KIV_TPM_WELL_KNOWN_SECRET must be set at build time"
#endif

namespace Kiv::Hardware::Modules::IdentificationData::Tpm12::Internal
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;

namespace
{

// The owner secret of the boards' TPMs, set at build time; never logged.
constexpr char wellKnownSecret[] = KIV_TPM_WELL_KNOWN_SECRET;
static_assert(sizeof(wellKnownSecret) == 11, "the TPM pass phrase has 10 letters");

std::mutex stateMutex;
std::array<std::uint8_t, TpmAccess::recordSize> prodInfoData{};
bool isInit = false;
std::int32_t initResult = 0;
bool isDataOk = false;
bool isData2Ok = false;

std::uint32_t LittleEndian(const std::uint8_t* bytes)
{
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16
        | std::uint32_t{bytes[3]} << 24;
}

// A TrouSerS context that is closed, with the memory it handed out, on every path.
class TspiContext
{
public:
    TspiContext() = default;
    ~TspiContext()
    {
        if (this->context != 0)
        {
            Tspi_Context_FreeMemory(this->context, nullptr);
            Tspi_Context_Close(this->context);
        }
    }
    TspiContext(const TspiContext&) = delete;
    TspiContext& operator=(const TspiContext&) = delete;

    TSS_HCONTEXT context = 0;
};

} // namespace

std::int32_t TpmAccess::InitNvData()
{
    LogFormat(GetLog(), LogLevel::Trace, "InitNvData()");
    const std::lock_guard<std::mutex> lock(stateMutex);
    if (isInit)
    {
        // A failed first read stays failed, with its own code.
        return initResult;
    }
    isInit = true;
    if (this->ReadNvData() != 0)
    {
        LogFormat(GetLog(), LogLevel::Error, "Can not read TPM data.");
        initResult = 5;
        return initResult;
    }
    initResult = this->JudgeNvData(prodInfoData.data(), prodInfoData.size());
    return initResult;
}

std::int32_t TpmAccess::JudgeNvData(const std::uint8_t* data, std::size_t size)
{
    const std::size_t kept = std::min(size, prodInfoData.size());
    std::copy(data, data + kept, prodInfoData.begin());
    const std::uint32_t version = LittleEndian(&prodInfoData[0]);
    const std::uint32_t length = LittleEndian(&prodInfoData[4]);
    isDataOk = false;
    isData2Ok = false;
    if ((version == 2 && length == 180) || (version >= 3 && length > 180))
    {
        LogFormat(GetLog(), LogLevel::Info, "TPM data version {0} found (length {1})", version, length);
        isDataOk = true;
        isData2Ok = true;
        return 0;
    }
    if (version == 1 && length == 136)
    {
        LogFormat(GetLog(), LogLevel::Info, "Old TPM data version {0} found (length {1})", version, length);
        isDataOk = true;
        return 0;
    }
    LogFormat(GetLog(), LogLevel::Error, "TPM data version {0} unsuported or wrong length {1}", version, length);
    return 74;
}

std::int32_t TpmAccess::ReadNvData()
{
    TspiContext owner;
    TSS_RESULT result = Tspi_Context_Create(&owner.context);
    if (result != TSS_SUCCESS)
    {
        owner.context = 0;
        LogFormat(GetLog(), LogLevel::Error, "Error in Tspi_Context_Create() {0}", result);
        return 1;
    }
    const TSS_HCONTEXT context = owner.context;
    if ((result = Tspi_Context_Connect(context, nullptr)) != TSS_SUCCESS)
    {
        LogFormat(GetLog(), LogLevel::Error, "Error in Tspi_Context_Connect(): {0}", result);
        return 1;
    }
    TSS_HNVSTORE nvObject = 0;
    if ((result = Tspi_Context_CreateObject(context, TSS_OBJECT_TYPE_NV, 0, &nvObject)) != TSS_SUCCESS)
    {
        LogFormat(GetLog(), LogLevel::Error, "Error in Tspi_Context_CreateObject(): {0}", result);
        return 1;
    }
    TSS_HTPM tpm = 0;
    if ((result = Tspi_Context_GetTpmObject(context, &tpm)) != TSS_SUCCESS)
    {
        LogFormat(GetLog(), LogLevel::Error, "Error in Tspi_ContextGetTpmObject(): {0}", result);
        return 1;
    }
    UINT32 index = nvIndex;
    UINT32 answerLength = 0;
    BYTE* answer = nullptr;
    if ((result = Tspi_TPM_GetCapability(tpm, TSS_TPMCAP_NV_INDEX, sizeof(index), reinterpret_cast<BYTE*>(&index),
             &answerLength, &answer))
        != TSS_SUCCESS)
    {
        LogFormat(GetLog(), LogLevel::Error, "Error in Tspi_TPM_GetCapability(): {0}", result);
        return 1;
    }
    auto* publicData = static_cast<TPM_NV_DATA_PUBLIC*>(std::calloc(1, sizeof(TPM_NV_DATA_PUBLIC)));
    if (publicData == nullptr)
    {
        LogFormat(GetLog(), LogLevel::Error, "Error while alloc memory for TPM data. Out of memory.");
        return 1;
    }
    const auto release = [&] {
        std::free(publicData->pcrInfoRead.pcrSelection.pcrSelect);
        std::free(publicData->pcrInfoWrite.pcrSelection.pcrSelect);
        std::free(publicData);
    };
    UINT64 offset = 0;
    if (Trspi_UnloadBlob_NV_DATA_PUBLIC(&offset, answer, nullptr) != TSS_SUCCESS)
    {
        LogFormat(GetLog(), LogLevel::Error, "Error in Trspi_UnloadBlob_NV_DATA_PUBLIC(NULL)");
        release();
        return 1;
    }
    if (offset > answerLength)
    {
        LogFormat(GetLog(), LogLevel::Error, "Error offset to big.");
        release();
        return 1;
    }
    offset = 0;
    if ((result = Trspi_UnloadBlob_NV_DATA_PUBLIC(&offset, answer, publicData)) != TSS_SUCCESS)
    {
        LogFormat(GetLog(), LogLevel::Error, "Error in Trspi_UnloadBlob_NV_DATA_PUBLIC(nvpub): {0}", result);
        release();
        return 1;
    }
    UINT32 dataSize = publicData->dataSize;
    release();
    if ((result = Tspi_SetAttribUint32(nvObject, TSS_TSPATTRIB_NV_INDEX, 0, nvIndex)) != TSS_SUCCESS)
    {
        LogFormat(GetLog(), LogLevel::Error, "Error in Tspi_SetAttribUint32(): {0}", result);
        return 1;
    }
    BYTE* data = nullptr;
    if ((result = Tspi_NV_ReadValue(nvObject, 0, &dataSize, &data)) != TSS_SUCCESS)
    {
        LogFormat(GetLog(), LogLevel::Error, "Error in NVReadValue(): {0}", result);
        return 1;
    }
    // Bytes beyond a shorter read keep their previous value.
    std::copy(data, data + std::min<std::size_t>(dataSize, prodInfoData.size()), prodInfoData.begin());
    Tspi_Context_CloseObject(context, nvObject);
    return 0;
}

std::int32_t TpmAccess::GetField(
    char* buffer, std::uint32_t length, std::size_t offset, std::size_t size, bool second) const
{
    if (buffer == nullptr)
    {
        return 22;
    }
    if (length < size + 1)
    {
        return 75;
    }
    const std::lock_guard<std::mutex> lock(stateMutex);
    if (!(second ? isData2Ok : isDataOk))
    {
        return 61;
    }
    std::memcpy(buffer, prodInfoData.data() + offset, size);
    buffer[size] = '\0';
    return 0;
}

std::int32_t TpmAccess::GetMac(char* buffer, std::uint32_t length) const { return this->GetField(buffer, length, 8, 20, false); }
std::int32_t TpmAccess::GetSerialNumber(char* buffer, std::uint32_t length) const { return this->GetField(buffer, length, 28, 16, false); }
std::int32_t TpmAccess::GetHardwareVersion(char* buffer, std::uint32_t length) const { return this->GetField(buffer, length, 56, 4, false); }
std::int32_t TpmAccess::GetArticleNumber(char* buffer, std::uint32_t length) const { return this->GetField(buffer, length, 60, 12, false); }
std::int32_t TpmAccess::GetArticleName(char* buffer, std::uint32_t length) const { return this->GetField(buffer, length, 72, 32, false); }
std::int32_t TpmAccess::GetVendorName(char* buffer, std::uint32_t length) const { return this->GetField(buffer, length, 104, 32, false); }
std::int32_t TpmAccess::GetDefaultPassword(char* buffer, std::uint32_t length) const { return this->GetField(buffer, length, 136, 8, true); }
std::int32_t TpmAccess::GetCloudUuid(char* buffer, std::uint32_t length) const { return this->GetField(buffer, length, 144, 36, true); }

std::int32_t TpmAccess::GetUniqueHardwareId(std::uint8_t* buffer, std::uint32_t& length) const
{
    if (buffer == nullptr)
    {
        return 22;
    }
    // The context is closed on every path, the failing ones included.
    TspiContext owner;
    if (Tspi_Context_Create(&owner.context) != TSS_SUCCESS)
    {
        owner.context = 0;
        return 5;
    }
    TSS_HTPM tpm = 0;
    TSS_HPOLICY policy = 0;
    TSS_HKEY key = 0;
    UINT32 modulusLength = 0;
    BYTE* modulus = nullptr;
    if (Tspi_Context_Connect(owner.context, nullptr) != TSS_SUCCESS
        || Tspi_Context_GetTpmObject(owner.context, &tpm) != TSS_SUCCESS
        || Tspi_GetPolicyObject(tpm, TSS_POLICY_USAGE, &policy) != TSS_SUCCESS
        || Tspi_Policy_SetSecret(policy, TSS_SECRET_MODE_PLAIN, 10,
               reinterpret_cast<BYTE*>(const_cast<char*>(wellKnownSecret)))
            != TSS_SUCCESS
        || Tspi_TPM_GetPubEndorsementKey(tpm, TRUE, nullptr, &key) != TSS_SUCCESS
        || Tspi_GetAttribData(key, TSS_TSPATTRIB_RSAKEY_INFO, TSS_TSPATTRIB_KEYINFO_RSA_MODULUS, &modulusLength, &modulus)
            != TSS_SUCCESS)
    {
        return 5;
    }
    std::array<std::uint8_t, EVP_MAX_MD_SIZE> digest{};
    unsigned int digestLength = 0;
    try
    {
        const System::Commons::Security::Internal::OpenSslEVP_MD_CTX context;
        if (EVP_MD_CTX_reset(context.Get()) == 0 || EVP_DigestInit(context.Get(), EVP_sha256()) == 0
            || EVP_DigestUpdate(context.Get(), modulus, modulusLength) == 0
            || EVP_DigestFinal(context.Get(), digest.data(), &digestLength) == 0)
        {
            return 5;
        }
    }
    catch (const Kiv::Exception&)
    {
        return 5;
    }
    if (length < digestLength)
    {
        return 75;
    }
    std::memcpy(buffer, digest.data(), digestLength);
    length = digestLength;
    return 0;
}

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm12::Internal
