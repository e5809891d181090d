#include "Kiv/System/Commons/Net/TlsOptions.hpp"

namespace Kiv::System::Commons::Net
{

const Kiv::EnumDictionary<TlsOptions>& GetEnumDictionary(TlsOptions)
{
    static const Kiv::EnumDictionary<TlsOptions> dictionary(
        "", {
                {TlsOptions::None, "None"},
                {TlsOptions::Default, "Default"},
                {TlsOptions::EnableTlsv12, "EnableTlsv12"},
                {TlsOptions::EnableTlsv13, "EnableTlsv13"},
                {TlsOptions::SupportSessionRenegotiation, "SupportSessionRenegotiation"},
                {TlsOptions::CheckLeafCrl, "CheckLeafCrl"},
                {TlsOptions::CheckAllCrl, "CheckAllCrl"},
                {TlsOptions::TrustPartialChain, "TrustPartialChain"},
            });
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, TlsOptions value)
{
    return Kiv::WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, TlsOptions& value)
{
    return Kiv::ReadEnumString(is, value);
}

} // namespace Kiv::System::Commons::Net
