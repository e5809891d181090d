#include "Kiv/System/Commons/Cryptography/HashAlgorithm.hpp"

namespace Kiv::System::Commons::Cryptography
{

const Kiv::EnumDictionary<HashAlgorithm>& GetEnumDictionary(HashAlgorithm)
{
    static const Kiv::EnumDictionary<HashAlgorithm> dictionary(
        "", {
                {HashAlgorithm::None, "None"},
                {HashAlgorithm::Sha256, "Sha256"},
                {HashAlgorithm::Sha512, "Sha512"},
            });
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, HashAlgorithm value)
{
    return Kiv::WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, HashAlgorithm& value)
{
    return Kiv::ReadEnumString(is, value);
}

} // namespace Kiv::System::Commons::Cryptography
