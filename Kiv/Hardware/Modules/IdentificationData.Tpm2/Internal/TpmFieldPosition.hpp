#pragma once

#include <cstdint>

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
{

// Offset and length, in bytes, of a field inside an NV area.
struct TpmFieldPosition
{
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
