#include "Kiv/System/Commons/Security/SecurityListType.hpp"

namespace Kiv::System::Commons::Security
{

const Kiv::EnumDictionary<SecurityListType>& GetEnumDictionary(SecurityListType)
{
    static const Kiv::EnumDictionary<SecurityListType> dictionary(
        "", {
                {SecurityListType::TrustList, "TrustList"},
                {SecurityListType::IssuerList, "IssuerList"},
                {SecurityListType::TrustCrlList, "TrustCrlList"},
                {SecurityListType::IssuerCrlList, "IssuerCrlList"},
            });
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, SecurityListType value)
{
    return Kiv::WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, SecurityListType& value)
{
    return Kiv::ReadEnumString(is, value);
}

} // namespace Kiv::System::Commons::Security
