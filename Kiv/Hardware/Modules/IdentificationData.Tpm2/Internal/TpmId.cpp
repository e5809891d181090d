#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/TpmId.hpp"

#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/ByteText.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/EsysStructures.hpp"
#include "Kiv/Hardware/Modules/IdentificationData.Tpm2/Internal/Tpm2AccessException.hpp"
#include "Kiv/System/Commons/Security/Internal/OpenSslEVP_MD_CTX.hpp"

#include <openssl/evp.h>

namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
{

using System::Commons::Security::Internal::OpenSslBIGNUM;

namespace
{

OpenSslBIGNUM ToNumber(const std::uint8_t* bytes, std::size_t size)
{
    return OpenSslBIGNUM::FromBinaryString(String(std::string(reinterpret_cast<const char*>(bytes), size)));
}

} // namespace

TpmId::TpmId(ObjectHandle&& handle) : handle(std::make_unique<ObjectHandle>(std::move(handle)))
{
    const Tpm2PublicData publicData =
        Tpm2PublicData::ReadWithoutAuthorization(this->handle->GetContext(), this->handle->GetInternalHandle());
    const TPMT_PUBLIC area = publicData.GetPublicDataArea();
    // Every member of the union begins with a 16-bit size and its bytes; for
    // an RSA key this is the modulus.
    const TPM2B_PUBLIC_KEY_RSA& unique = area.unique.rsa;
    const std::size_t size = std::min<std::size_t>(unique.size, sizeof(unique.buffer));
    this->value = ToNumber(unique.buffer, size);
}

TpmId::TpmId(const std::vector<std::uint8_t>& uniqueValue) : value(ToNumber(uniqueValue.data(), uniqueValue.size()))
{
}

String TpmId::GetFid() const
{
    const std::string text = this->value.GetHexDecimalString().GetStdString();
    std::vector<std::uint8_t> digest(64, 0);
    unsigned int digestLength = 0;
    const System::Commons::Security::Internal::OpenSslEVP_MD_CTX context;
    if (EVP_DigestInit(context.Get(), EVP_sha256()) == 0)
    {
        throw Tpm2AccessException::Create("Failed to initalize hashing context for FID");
    }
    if (EVP_DigestUpdate(context.Get(), text.data(), text.size()) == 0)
    {
        throw Tpm2AccessException::Create("Failed to hash FID");
    }
    if (EVP_DigestFinal(context.Get(), digest.data(), &digestLength) == 0)
    {
        throw Tpm2AccessException::Create("Failed to finalize hashing of FID");
    }
    return HexStringToAscii(digest, 0, digestLength);
}

} // namespace Kiv::Hardware::Modules::IdentificationData::Tpm2::Internal
