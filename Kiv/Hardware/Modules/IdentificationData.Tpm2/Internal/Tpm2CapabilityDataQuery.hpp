#pragma once

#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/EsysStructures.hpp"

#include <cstdint>

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
{

class EsysContext;

// Capability queries without session or authorisation.
class Tpm2CapabilityDataQuery
{
public:
    // Tpm2AccessException with the return code: "Could not check the capability
    // 0x.. with property 0x..".
    static Tpm2CapabilityData UnauthenticatedQuery(
        const EsysContext& context, std::uint32_t capability, std::uint32_t property, std::uint32_t propertyCount);
    // Whether the NV index or persistent handle exists; a failed query counts
    // as "not defined" (logged at Debug through the root logger).
    static bool IsPersistentHandleDefined(const EsysContext& context, std::uint32_t handle);
};

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
