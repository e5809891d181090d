#pragma once

#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <tss2/tss2_esys.h>

#include <cstdint>
#include <utility>

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
{

class EsysContext;

// Owner of a structure that ESAPI allocates, released with Esys_Free.
// Movable, not copyable; a move leaves the source empty.
template <class T>
class EsysOwned
{
public:
    EsysOwned() noexcept = default;
    explicit EsysOwned(T* pointer) noexcept : pointer(pointer) {}
    EsysOwned(EsysOwned&& other) noexcept : pointer(std::exchange(other.pointer, nullptr)) {}
    EsysOwned& operator=(EsysOwned&& other) noexcept
    {
        if (this != &other)
        {
            Esys_Free(this->pointer);
            this->pointer = std::exchange(other.pointer, nullptr);
        }
        return *this;
    }
    EsysOwned(const EsysOwned&) = delete;
    EsysOwned& operator=(const EsysOwned&) = delete;
    ~EsysOwned() { Esys_Free(this->pointer); }

    // Where ESAPI stores a new structure; the held one must be empty.
    T** GetInternalPointerAdress() noexcept { return &this->pointer; }
    T* Get() const noexcept { return this->pointer; }

protected:
    T* pointer = nullptr;
};

// The public data of an NV index.
class Tpm2NvPublicData : public EsysOwned<TPM2B_NV_PUBLIC>
{
public:
    using EsysOwned::EsysOwned;
    // Tpm2AccessException "Could not correctly read the public portion of the
    // NVArea at {0:#x}".
    static Tpm2NvPublicData ReadWithoutAuthorization(const EsysContext& context, ESYS_TR objectHandle);
    // Tpm2AccessException "NvPublicData was not initalized before use" when empty.
    std::uint16_t GetDatasize() const;
};

// The public area of an object.
class Tpm2PublicData : public EsysOwned<TPM2B_PUBLIC>
{
public:
    using EsysOwned::EsysOwned;
    // Tpm2AccessException "could not correctly read the public portion of the
    // object at: {0:#x}".
    static Tpm2PublicData ReadWithoutAuthorization(const EsysContext& context, ESYS_TR objectHandle);
    // Tpm2AccessException "PublicData was not initalized before use" when empty.
    TPMT_PUBLIC GetPublicDataArea() const;
};

enum class TPM_Hierarchy : std::uint32_t
{
    Owner = 0,
    Platform = 1,
    Endorsement = 2,
};

// The ESAPI object of the hierarchy; NotImplementedException "Hierarchy ID {0}
// not implemented in lookup" for other values.
ESYS_TR GetHierarchyMapping(TPM_Hierarchy hierarchy);

// The data of an NV read.
class Tpm2MaxNvBuffer : public EsysOwned<TPM2B_MAX_NV_BUFFER>,
                        private System::Commons::Diagnostics::Logging::Loggable<Tpm2MaxNvBuffer>
{
public:
    using EsysOwned::EsysOwned;
    // One read of size bytes at offset 0, authorised by the hierarchy's empty
    // password. Tpm2AccessException "Failed to read NV-Area area at {0:#x}"
    // when refused and "NV-Area {0:#x} is unexpectedly empty or invalid read"
    // for an empty answer; a short answer is logged and kept.
    static Tpm2MaxNvBuffer ReadNvWithEmptyPassword(
        const EsysContext& context, TPM_Hierarchy hierarchy, ESYS_TR objectHandle, std::uint16_t size);
    const std::uint8_t* GetBufferPtr() const noexcept { return this->pointer != nullptr ? this->pointer->buffer : nullptr; }
    std::uint16_t GetBufferSize() const noexcept { return this->pointer != nullptr ? this->pointer->size : 0; }
    bool IsBufferValid() const noexcept { return this->pointer != nullptr && this->pointer->size != 0; }
};

// The result of a capability query, read as a handle list.
class Tpm2CapabilityData : public EsysOwned<TPMS_CAPABILITY_DATA>
{
public:
    static constexpr std::uint32_t maxHandles = 254;

    using EsysOwned::EsysOwned;
    TPMS_CAPABILITY_DATA** GetInternalPointer() noexcept { return this->GetInternalPointerAdress(); }
    // Tpm2AccessException "CapabilityData is invalid" when empty.
    std::uint32_t GetHandleCount() const;
    // ArgumentOutOfRangeException for "index" from 254 on.
    std::uint32_t GetHandleAtIndex(std::uint32_t index) const;
};

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
