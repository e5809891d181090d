#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/Tpm2CapabilityDataQuery.hpp"

#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/EsysContext.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/Tpm2AccessException.hpp"

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
{

namespace
{

void DebugToRoot(const String& message)
{
    log4cplus::Logger root = log4cplus::Logger::getRoot();
    if (root.isEnabledFor(log4cplus::DEBUG_LOG_LEVEL))
    {
        LOG4CPLUS_DEBUG(root, message.CStr());
    }
}

} // namespace

Tpm2CapabilityData Tpm2CapabilityDataQuery::UnauthenticatedQuery(
    const EsysContext& context, std::uint32_t capability, std::uint32_t property, std::uint32_t propertyCount)
{
    Tpm2CapabilityData result;
    const TSS2_RC rc = Esys_GetCapability(context.Get(), ESYS_TR_NONE, ESYS_TR_NONE, ESYS_TR_NONE, capability, property,
        propertyCount, nullptr, result.GetInternalPointer());
    if (rc != TSS2_RC_SUCCESS)
    {
        throw Tpm2AccessException::Create(
            String::Format("Could not check the capability {0:#x} with property {1:#x}", capability, property), rc);
    }
    return result;
}

bool Tpm2CapabilityDataQuery::IsPersistentHandleDefined(const EsysContext& context, std::uint32_t handle)
{
    try
    {
        const Tpm2CapabilityData answer = UnauthenticatedQuery(context, TPM2_CAP_HANDLES, handle, 1);
        if (answer.GetHandleCount() == 0)
        {
            DebugToRoot(String::Format("No handle for the index {0:#x} defined", handle));
            return false;
        }
        return answer.GetHandleAtIndex(0) == handle;
    }
    catch (const Tpm2AccessException& e)
    {
        DebugToRoot(String::Format("Error in IsPersistentHandleDefined:\n{0}", e.GetMessage()));
        return false;
    }
}

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
