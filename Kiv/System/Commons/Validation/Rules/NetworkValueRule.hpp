#pragma once

#include "Kiv/BasicString.hpp"
#include "Kiv/EnumDictionary.hpp"
#include "Kiv/System/Commons/Validation/RuleBase.hpp"
#include "Kiv/System/Commons/Validation/TestFailureMessages.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Commons::Validation::Rules
{

enum class NetworkValueType : std::int32_t
{
    // Every value fails.
    None = 0,
    IPv4Address = 1,
    // An address or two joined by "-".
    IPv4AddressRange = 2,
    IPv4Subnet = 3,
    // A host name or an IPv4 address.
    Hostname = 4,
    Port = 5,
    // A port or two joined by "-".
    PortRange = 6,
};

const Kiv::EnumDictionary<NetworkValueType>& GetEnumDictionary(NetworkValueType);

KIV_ENUM_STREAM_OPERATORS(NetworkValueType)

// Checks network values of configuration: IPv4 addresses and ranges, subnet
// masks, host names, ports and port ranges. The helpers are hand-written
// scanners (no backtracking matcher over outside text) and usable without a
// rule object. A "blank" is the character 32 only.
class NetworkValueRule : public RuleBase<String>
{
public:
    NetworkValueRule(String name, NetworkValueType type);

    // Adds "{0} '{1}' is not a valid ..." with the rule's name and the value,
    // or "{0} has invalid network value type" for None and values outside the
    // table.
    bool Test(const String& value, TestFailureMessages& messages) const override;

    String ToString() const override;

    NetworkValueType GetType() const noexcept { return this->type; }

    // Net::IpAddress::TryParse: four dotted decimal octets 0 to 255 of one to
    // three digits, or a localhost text.
    static bool ValidateIPv4Address(const String& text);

    // Blanks removed; one address, or two joined by "-" of which the first is
    // lower, the addresses compared as 32-bit numbers with the first octet
    // most significant.
    static bool ValidateIPv4AddressRange(const String& text);

    // 255.255.255.M, 255.255.M.0, 255.M.Z.Z or M.Z.Z.Z, where M is 255, 254,
    // 252, 248, 240, 224, 192, 128 or one or more zeros and Z one or more
    // zeros; the whole text, blanks not removed.
    static bool ValidateIPv4Subnet(const String& text);

    // A host name of 1 to 255 characters: labels of 1 to 63 letters, digits
    // and "-" that neither begin nor end with "-", separated by single dots,
    // an optional final dot. A text of four dotted numbers must be a valid
    // IPv4 address instead.
    static bool ValidateHostname(const String& text);

    // Blanks removed; 0 to 65535 as one to four digits (leading zeros allowed)
    // or five digits without a leading zero.
    static bool ValidatePort(const String& text);

    // A port, or (blanks removed) two ports joined by "-" of which the first is
    // strictly lower.
    static bool ValidatePortRange(const String& text);

    // Exactly four non-empty runs of digits separated by dots; no range check.
    static bool CheckIfIpAddress(const String& text);

private:
    NetworkValueType type;
};

} // namespace Kiv::System::Commons::Validation::Rules
