#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/ObjectHandle.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslBIGNUM.hpp"

#include <memory>
#include <vector>

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
{

// The device fingerprint: the SHA-256 of the upper-case hexadecimal text of a
// key's public "unique" value (an RSA key's modulus), read once.
class TpmId
{
public:
    // Takes the handle over and reads the key's public area.
    explicit TpmId(ObjectHandle&& handle);
    // The public value alone (big-endian bytes), for keys read elsewhere.
    explicit TpmId(const std::vector<std::uint8_t>& uniqueValue);

    // 64 lower-case hexadecimal digits. Tpm2AccessException "Failed to
    // initalize hashing context for FID", "Failed to hash FID", "Failed to
    // finalize hashing of FID".
    String GetFid() const;

private:
    System::Commons::Security::Internal::OpenSslBIGNUM value;
    std::unique_ptr<ObjectHandle> handle;
};

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
