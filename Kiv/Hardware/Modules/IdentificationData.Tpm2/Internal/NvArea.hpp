#pragma once

#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/EsysStructures.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/ObjectHandle.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/TpmFieldPosition.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <cstdint>
#include <vector>

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
{

// The whole content of one NV index, read once, in one request, with the
// empty password of the handle's hierarchy, and the checks of its header.
class NvArea : private System::Commons::Diagnostics::Logging::Loggable<NvArea>
{
public:
    // Takes the handle over and reads the area (Tpm2AccessException "Failed
    // to set Auth for NV-Area {0:#x}" and those of the read).
    explicit NvArea(ObjectHandle&& handle);
    // The data alone, for the decoding of records that were read elsewhere.
    explicit NvArea(std::vector<std::uint8_t> data);
    virtual ~NvArea() = default;

    void ReadNVWithEmptyPassword(const EsysContext& context, TPM_Hierarchy hierarchy, ESYS_TR objectHandle);

    std::vector<std::uint8_t> GetRawDataArray() const { return this->data; }
    // Cut at the end of the data; std::length_error when it begins past the end.
    std::vector<std::uint8_t> GetRawDataArrayPart(const TpmFieldPosition& position) const;
    // "StructVersion mismatch!" and "StructLength does not match expected!"
    // are logged at Warning for each field that differs.
    bool CheckStructConsistency(const TpmFieldPosition& versionPosition, const TpmFieldPosition& lengthPosition,
        const std::vector<std::uint8_t>& expectedVersion, const std::vector<std::uint8_t>& expectedLength) const;
    // Tpm2AccessException "NvArea does not match expected format." instead of false.
    void AssertStructConsistency(const TpmFieldPosition& versionPosition, const TpmFieldPosition& lengthPosition,
        const std::vector<std::uint8_t>& expectedVersion, const std::vector<std::uint8_t>& expectedLength) const;
    String InterpretDataFromBinaryFormat(const TpmFieldPosition& position) const;
    String InterpretDataFromHexFormat(const TpmFieldPosition& position) const;

private:
    std::vector<std::uint8_t> data;
    std::unique_ptr<ObjectHandle> handle;
    Tpm2NvPublicData publicData;
};

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
