#include "Kiv/System/NmPayload/Security/SessionTokenTag.hpp"

#include "Kiv/System/Commons/Cryptography/Hash.hpp"
#include "Kiv/System/Commons/Cryptography/SecureRandomGenerator.hpp"

#include <vector>

namespace Kiv::System::NmPayload::Security
{

namespace
{

constexpr std::uint32_t KeyLength = 32;

const std::vector<std::uint8_t>& ProcessKey()
{
    static const std::vector<std::uint8_t> key =
        Kiv::System::Commons::Cryptography::SecureRandomGenerator().GetRandomBytes(KeyLength);
    return key;
}

} // namespace

String SessionTokenTag(std::uint32_t token)
{
    std::vector<std::uint8_t> input = ProcessKey();
    for (int shift = 0; shift < 32; shift += 8)
    {
        input.push_back(static_cast<std::uint8_t>(token >> shift));
    }
    const Kiv::System::Commons::Cryptography::Hash hash(Kiv::System::Commons::Cryptography::HashAlgorithm::Sha256);
    return String(hash.ProcessString(input).GetStdString().substr(0, 8));
}

} // namespace Kiv::System::NmPayload::Security
