#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/EsysContext.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/EsysStructures.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <cstdint>

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
{

// A TPM handle (NV index or persistent object) resolved to an ESAPI object,
// with a context of its own. Movable, not copyable; a moved-from handle is
// empty and its destruction does nothing.
class ObjectHandle : private System::Commons::Diagnostics::Logging::Loggable<ObjectHandle>
{
public:
    // Opens its context over tcti (empty: the TSS default). Tpm2AccessException
    // "Nvindex {0:#x} was not defined" for a handle the TPM does not have and
    // "Could not correctly convert the nvIndex {0:#x} to a handle" (with the
    // return code) when it cannot be resolved; nothing stays open then.
    ObjectHandle(std::uint32_t nvIndex, TPM_Hierarchy hierarchy, const String& tcti = String());
    ObjectHandle(ObjectHandle&& other) noexcept;
    ObjectHandle& operator=(ObjectHandle&&) = delete;
    ObjectHandle(const ObjectHandle&) = delete;
    ObjectHandle& operator=(const ObjectHandle&) = delete;
    // Closes the ESAPI object (a failure is logged), then the context.
    ~ObjectHandle();

    std::uint32_t GetNvIndex() const noexcept { return this->nvIndex; }
    std::uint32_t GetNvIndexAsUInt32() const noexcept { return this->nvIndex; }
    ESYS_TR GetInternalHandle() const noexcept { return this->internalHandle; }
    TPM_Hierarchy GetHierarchy() const noexcept { return this->hierarchy; }
    const EsysContext& GetContext() const noexcept { return this->context; }
    // The hierarchy's authorisation becomes the empty password; true on success.
    bool ResetAuthForHandle() const;

private:
    EsysContext context;
    std::uint32_t nvIndex;
    ESYS_TR internalHandle = ESYS_TR_NONE;
    TPM_Hierarchy hierarchy;
};

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
