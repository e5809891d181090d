#pragma once

#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <cstddef>
#include <cstdint>

namespace Kiv::Hardware::Modules::IdentificationData::Tpm12::Internal
{

// The device data record of a TPM 1.2 (NV index 0x50000001, read through the
// local TrouSerS daemon) and the endorsement key's fingerprint. The record is
// read once per process, by whichever module sets itself up first, and then
// shared: all state is static. Results are Linux error numbers: 0, 5 (EIO:
// TPM or digest unusable, record unreadable), 22 (EINVAL: no buffer), 61
// (ENODATA: field not in the record), 74 (EBADMSG: version or length not
// accepted), 75 (EOVERFLOW: buffer too short).
//
// Locking: stateMutex guards the static state; it is written in the first
// InitNvData only, during the component's set-up, and read afterwards.
class TpmAccess : private System::Commons::Diagnostics::Logging::Loggable<TpmAccess>
{
public:
    static constexpr std::uint32_t nvIndex = 0x50000001;
    static constexpr std::size_t recordSize = 180;

    TpmAccess() = default;

    // Reads and judges the record on the first call; every later call
    // returns the first call's result (also after a failure: the TPM is not
    // asked again in this process).
    std::int32_t InitNvData();
    // Reads the NV index into the record; 0 or 1.
    std::int32_t ReadNvData();
    // Takes read bytes (at most the first 180 are kept) as the record and
    // judges version and length: 0 or 74.
    std::int32_t JudgeNvData(const std::uint8_t* data, std::size_t size);

    std::int32_t GetMac(char* buffer, std::uint32_t length) const;
    std::int32_t GetSerialNumber(char* buffer, std::uint32_t length) const;
    std::int32_t GetHardwareVersion(char* buffer, std::uint32_t length) const;
    std::int32_t GetArticleNumber(char* buffer, std::uint32_t length) const;
    std::int32_t GetArticleName(char* buffer, std::uint32_t length) const;
    std::int32_t GetVendorName(char* buffer, std::uint32_t length) const;
    std::int32_t GetDefaultPassword(char* buffer, std::uint32_t length) const;
    std::int32_t GetCloudUuid(char* buffer, std::uint32_t length) const;

    // The SHA-256 (32 bytes) of the endorsement key's modulus, read with the
    // owner secret; length in: the buffer's size, out: 32.
    std::int32_t GetUniqueHardwareId(std::uint8_t* buffer, std::uint32_t& length) const;

private:
    std::int32_t GetField(char* buffer, std::uint32_t length, std::size_t offset, std::size_t size, bool second) const;
};

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm12::Internal
