#pragma once

#include "Kiv/System/Rsc/Services/IRscSerializable.hpp"

#include <cstdint>
#include <vector>

namespace Kiv::System::Um::Services::Internal
{

// An encoded certificate; a struct of one field, an Array of Uint8.
class Certificate : public Rsc::Services::IRscSerializable
{
public:
    static constexpr std::uint32_t GetFieldCount() noexcept { return 1; }
    void Serialize(Rsc::Services::RscWriter& writer) const override;
    void Deserialize(Rsc::Services::RscReader& reader) override;

    std::vector<std::uint8_t> CertificateData;
};

} // namespace Kiv::System::Um::Services::Internal
