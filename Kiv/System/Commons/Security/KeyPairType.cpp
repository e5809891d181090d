#include "Kiv/System/Commons/Security/KeyPairType.hpp"

namespace Kiv::System::Commons::Security
{

const Kiv::EnumDictionary<KeyPairType>& GetEnumDictionary(KeyPairType)
{
    static const Kiv::EnumDictionary<KeyPairType> dictionary(
        "", {
                {KeyPairType::RSA_2048, "RSA_2048"},
                {KeyPairType::RSA_4096, "RSA_4096"},
                {KeyPairType::RSA_TPM_2048, "RSA_TPM_2048"},
                {KeyPairType::ECDSA_TPM_SECP256R1, "ECDSA_TPM_SECP256R1"},
            });
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, KeyPairType value)
{
    return Kiv::WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, KeyPairType& value)
{
    return Kiv::ReadEnumString(is, value);
}

} // namespace Kiv::System::Commons::Security
