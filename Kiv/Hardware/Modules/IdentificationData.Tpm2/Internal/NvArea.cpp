#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/NvArea.hpp"

#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/ByteText.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/Tpm2AccessException.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"

#include <algorithm>
#include <stdexcept>

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;

NvArea::NvArea(ObjectHandle&& handle) : handle(std::make_unique<ObjectHandle>(std::move(handle)))
{
    const EsysContext& context = this->handle->GetContext();
    this->publicData = Tpm2NvPublicData::ReadWithoutAuthorization(context, this->handle->GetInternalHandle());
    if (!this->handle->ResetAuthForHandle())
    {
        throw Tpm2AccessException::Create(
            String::Format("Failed to set Auth for NV-Area {0:#x}", this->handle->GetNvIndex()));
    }
    this->ReadNVWithEmptyPassword(context, this->handle->GetHierarchy(), this->handle->GetInternalHandle());
}

NvArea::NvArea(std::vector<std::uint8_t> data) : data(std::move(data))
{
}

void NvArea::ReadNVWithEmptyPassword(const EsysContext& context, TPM_Hierarchy hierarchy, ESYS_TR objectHandle)
{
    const Tpm2MaxNvBuffer buffer =
        Tpm2MaxNvBuffer::ReadNvWithEmptyPassword(context, hierarchy, objectHandle, this->publicData.GetDatasize());
    this->data.assign(buffer.GetBufferPtr(), buffer.GetBufferPtr() + buffer.GetBufferSize());
}

std::vector<std::uint8_t> NvArea::GetRawDataArrayPart(const TpmFieldPosition& position) const
{
    if (position.offset > this->data.size())
    {
        throw std::length_error("field begins past the end of the NV area");
    }
    const std::size_t end = std::min<std::uint64_t>(std::uint64_t{position.offset} + position.length, this->data.size());
    return std::vector<std::uint8_t>(this->data.begin() + position.offset, this->data.begin() + end);
}

bool NvArea::CheckStructConsistency(const TpmFieldPosition& versionPosition, const TpmFieldPosition& lengthPosition,
    const std::vector<std::uint8_t>& expectedVersion, const std::vector<std::uint8_t>& expectedLength) const
{
    bool consistent = true;
    if (this->GetRawDataArrayPart(versionPosition) != expectedVersion)
    {
        LogFormat(GetLog(), LogLevel::Warning, "StructVersion mismatch!");
        consistent = false;
    }
    if (this->GetRawDataArrayPart(lengthPosition) != expectedLength)
    {
        LogFormat(GetLog(), LogLevel::Warning, "StructLength does not match expected!");
        consistent = false;
    }
    return consistent;
}

void NvArea::AssertStructConsistency(const TpmFieldPosition& versionPosition, const TpmFieldPosition& lengthPosition,
    const std::vector<std::uint8_t>& expectedVersion, const std::vector<std::uint8_t>& expectedLength) const
{
    if (!this->CheckStructConsistency(versionPosition, lengthPosition, expectedVersion, expectedLength))
    {
        throw Tpm2AccessException::Create("NvArea does not match expected format.");
    }
}

String NvArea::InterpretDataFromBinaryFormat(const TpmFieldPosition& position) const
{
    return BinStringToAscii(this->data, position.offset, position.length);
}

String NvArea::InterpretDataFromHexFormat(const TpmFieldPosition& position) const
{
    return HexStringToAscii(this->data, position.offset, position.length);
}

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
