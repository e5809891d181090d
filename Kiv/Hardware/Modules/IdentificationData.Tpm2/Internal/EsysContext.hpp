#pragma once

#include "Kiv/BasicString.hpp"

#include <tss2/tss2_esys.h>

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
{

// One ESAPI context, with the TCTI it was opened over. Movable, not copyable;
// a move leaves the source empty.
class EsysContext
{
public:
    // Tpm2AccessException "Could not initalize context. Is the TPM-driver
    // loaded or the tpm started by the resource deamon?" with the return code.
    // An empty tcti is the TSS library's default connection; otherwise the
    // TCTI configuration ("swtpm:host=...,port=...", "device:/dev/tpmrm0").
    explicit EsysContext(const String& tcti = String());
    // Takes ownership of an existing context (no TCTI of its own).
    explicit EsysContext(ESYS_CONTEXT* context) noexcept;
    EsysContext(EsysContext&& other) noexcept;
    EsysContext& operator=(EsysContext&& other) noexcept;
    EsysContext(const EsysContext&) = delete;
    EsysContext& operator=(const EsysContext&) = delete;
    ~EsysContext();

    ESYS_CONTEXT* Get() const noexcept { return this->context; }

private:
    void Release() noexcept;

    ESYS_CONTEXT* context = nullptr;
    TSS2_TCTI_CONTEXT* tctiContext = nullptr;
};

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
