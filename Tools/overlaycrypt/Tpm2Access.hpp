#pragma once

#include "Tools/overlaycrypt/Logging.hpp"
#include "Tools/overlaycrypt/TokenHelpers.hpp"

#include <tss2/tss2_esys.h>

#include <memory>
#include <string>

namespace Tools::overlaycrypt {

// The most a TPM 2.0 seals into one keyed-hash object (TPM2B_SENSITIVE_DATA);
// the TSS header's TPM2_MAX_SYM_DATA (256) is more than the TPM accepts.
inline constexpr std::size_t MaxSealedDataSize = 128;

// One ESAPI context on a TCTI made from a configuration string ("" = ESAPI's default).
class Tpm2EsysContext : Loggable<Tpm2EsysContext>
{
public:
    explicit Tpm2EsysContext(const std::string& tcti = "");
    ~Tpm2EsysContext();
    Tpm2EsysContext(const Tpm2EsysContext&) = delete;
    Tpm2EsysContext& operator=(const Tpm2EsysContext&) = delete;

    ESYS_CONTEXT* Get() const { return esysContext; }

private:
    void InitializeTctiContext(const std::string& tcti);

    ESYS_CONTEXT* esysContext = nullptr;
    TSS2_TCTI_CONTEXT* tctiContext = nullptr;
};

// The sealed object's two areas, owned.
class Tpm2ObjectData
{
public:
    Tpm2ObjectData(TPM2B_PRIVATE* privateArea, TPM2B_PUBLIC* publicArea);
    // Throws "could not parse Tpm2ObjectData" when either area does not unmarshal.
    Tpm2ObjectData(const Bytes& publicBytes, const Bytes& privateBytes);
    ~Tpm2ObjectData();
    Tpm2ObjectData(const Tpm2ObjectData&) = delete;
    Tpm2ObjectData& operator=(const Tpm2ObjectData&) = delete;

    Bytes MarshalPublic() const;
    Bytes MarshalPrivate() const;
    const TPM2B_PRIVATE* GetPrivate() const { return privateArea; }
    const TPM2B_PUBLIC* GetPublic() const { return publicArea; }

private:
    TPM2B_PRIVATE* privateArea;
    TPM2B_PUBLIC* publicArea;
};

// Sealing and unsealing under a primary storage key of the owner hierarchy.
// Every handle it makes in the TPM (primary, session, loaded object) is flushed
// again: without a resource manager they would fill the TPM's slots.
class Tpm2Access
{
public:
    explicit Tpm2Access(const std::string& tcti);
    ~Tpm2Access();
    Tpm2Access(const Tpm2Access&) = delete;
    Tpm2Access& operator=(const Tpm2Access&) = delete;

    ESYS_TR CreatePrimary();
    ESYS_TR StartAuthSession();
    std::unique_ptr<Tpm2ObjectData> CreateSealingObject(const Bytes& secret);
    // The loaded object's handle; the caller flushes it (Unseal does).
    ESYS_TR Load(const Tpm2ObjectData& object);
    Bytes Unseal(const Tpm2ObjectData& object);

private:
    void Flush(ESYS_TR& handle);

    std::unique_ptr<Tpm2EsysContext> context;
    ESYS_TR primaryHandle = ESYS_TR_NONE;
    ESYS_TR sessionHandle = ESYS_TR_PASSWORD;
};

} // namespace Tools::overlaycrypt
