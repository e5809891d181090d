#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/EsysStructures.hpp"

#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/EsysContext.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/Tpm2AccessException.hpp"
#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/NotImplementedException.hpp"

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;

Tpm2NvPublicData Tpm2NvPublicData::ReadWithoutAuthorization(const EsysContext& context, ESYS_TR objectHandle)
{
    Tpm2NvPublicData result;
    const TSS2_RC rc = Esys_NV_ReadPublic(context.Get(), objectHandle, ESYS_TR_NONE, ESYS_TR_NONE, ESYS_TR_NONE,
        result.GetInternalPointerAdress(), nullptr);
    if (rc != TSS2_RC_SUCCESS)
    {
        throw Tpm2AccessException::Create(
            String::Format("Could not correctly read the public portion of the NVArea at {0:#x}", objectHandle));
    }
    return result;
}

std::uint16_t Tpm2NvPublicData::GetDatasize() const
{
    if (this->pointer == nullptr)
    {
        throw Tpm2AccessException::Create("NvPublicData was not initalized before use");
    }
    return this->pointer->nvPublic.dataSize;
}

Tpm2PublicData Tpm2PublicData::ReadWithoutAuthorization(const EsysContext& context, ESYS_TR objectHandle)
{
    Tpm2PublicData result;
    const TSS2_RC rc = Esys_ReadPublic(context.Get(), objectHandle, ESYS_TR_NONE, ESYS_TR_NONE, ESYS_TR_NONE,
        result.GetInternalPointerAdress(), nullptr, nullptr);
    if (rc != TSS2_RC_SUCCESS)
    {
        throw Tpm2AccessException::Create(
            String::Format("could not correctly read the public portion of the object at: {0:#x}", objectHandle));
    }
    return result;
}

TPMT_PUBLIC Tpm2PublicData::GetPublicDataArea() const
{
    if (this->pointer == nullptr)
    {
        throw Tpm2AccessException::Create("PublicData was not initalized before use");
    }
    return this->pointer->publicArea;
}

ESYS_TR GetHierarchyMapping(TPM_Hierarchy hierarchy)
{
    switch (hierarchy)
    {
    case TPM_Hierarchy::Owner:
        return ESYS_TR_RH_OWNER;
    case TPM_Hierarchy::Platform:
        return ESYS_TR_RH_PLATFORM;
    case TPM_Hierarchy::Endorsement:
        return ESYS_TR_RH_ENDORSEMENT;
    }
    throw System::Commons::NotImplementedException(
        "Hierarchy ID {0} not implemented in lookup", static_cast<std::uint32_t>(hierarchy));
}

Tpm2MaxNvBuffer Tpm2MaxNvBuffer::ReadNvWithEmptyPassword(
    const EsysContext& context, TPM_Hierarchy hierarchy, ESYS_TR objectHandle, std::uint16_t size)
{
    Tpm2MaxNvBuffer result;
    const TSS2_RC rc = Esys_NV_Read(context.Get(), GetHierarchyMapping(hierarchy), objectHandle, ESYS_TR_PASSWORD,
        ESYS_TR_NONE, ESYS_TR_NONE, size, 0, result.GetInternalPointerAdress());
    if (rc != TSS2_RC_SUCCESS)
    {
        throw Tpm2AccessException::Create(String::Format("Failed to read NV-Area area at {0:#x}", objectHandle));
    }
    if (!result.IsBufferValid())
    {
        throw Tpm2AccessException::Create(
            String::Format("NV-Area {0:#x} is unexpectedly empty or invalid read", objectHandle));
    }
    if (result.GetBufferSize() != size)
    {
        LogFormat(GetLog(), LogLevel::Warning, "Expected to read {0} bytes, but read {1} bytes from NV-Area {2:#x}",
            size, result.GetBufferSize(), objectHandle);
    }
    return result;
}

std::uint32_t Tpm2CapabilityData::GetHandleCount() const
{
    if (this->pointer == nullptr)
    {
        throw Tpm2AccessException::Create("CapabilityData is invalid");
    }
    return this->pointer->data.handles.count;
}

std::uint32_t Tpm2CapabilityData::GetHandleAtIndex(std::uint32_t index) const
{
    if (this->pointer == nullptr)
    {
        throw Tpm2AccessException::Create("CapabilityData is invalid");
    }
    if (index >= maxHandles)
    {
        throw System::Commons::ArgumentOutOfRangeException(
            System::Commons::ArgumentOutOfRangeException::defaultMessage, "index", index);
    }
    return this->pointer->data.handles.handle[index];
}

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
