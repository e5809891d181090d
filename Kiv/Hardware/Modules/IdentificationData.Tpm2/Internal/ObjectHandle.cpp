#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/ObjectHandle.hpp"

#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/Tpm2AccessException.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/Tpm2CapabilityDataQuery.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"

#include <utility>

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;

ObjectHandle::ObjectHandle(std::uint32_t nvIndex, TPM_Hierarchy hierarchy, const String& tcti)
    : context(tcti), nvIndex(nvIndex), hierarchy(hierarchy)
{
    // A failure leaves through the context's destructor: nothing stays open.
    if (!Tpm2CapabilityDataQuery::IsPersistentHandleDefined(this->context, nvIndex))
    {
        throw Tpm2AccessException::Create(String::Format("Nvindex {0:#x} was not defined", nvIndex));
    }
    const TSS2_RC rc = Esys_TR_FromTPMPublic(
        this->context.Get(), nvIndex, ESYS_TR_NONE, ESYS_TR_NONE, ESYS_TR_NONE, &this->internalHandle);
    if (rc != TSS2_RC_SUCCESS)
    {
        this->internalHandle = ESYS_TR_NONE;
        throw Tpm2AccessException::Create(
            String::Format("Could not correctly convert the nvIndex {0:#x} to a handle", nvIndex), rc);
    }
}

ObjectHandle::ObjectHandle(ObjectHandle&& other) noexcept
    : context(std::move(other.context)), nvIndex(other.nvIndex),
      internalHandle(std::exchange(other.internalHandle, ESYS_TR_NONE)), hierarchy(other.hierarchy)
{
}

ObjectHandle::~ObjectHandle()
{
    if (this->context.Get() == nullptr || this->internalHandle == ESYS_TR_NONE)
    {
        return;
    }
    if (Esys_TR_Close(this->context.Get(), &this->internalHandle) != TSS2_RC_SUCCESS)
    {
        LogFormat(GetLog(), LogLevel::Warning, "Could not close object handle {0}", this->nvIndex);
    }
}

bool ObjectHandle::ResetAuthForHandle() const
{
    return Esys_TR_SetAuth(this->context.Get(), GetHierarchyMapping(this->hierarchy), nullptr) == TSS2_RC_SUCCESS;
}

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
