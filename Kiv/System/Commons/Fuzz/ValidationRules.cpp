// Fuzz target of the validation rules: every check on every input, with the
// invariants the rules promise.
#include "Kiv/BasicString.hpp"
#include "Kiv/System/Commons/Net/IpAddress.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/Validation/Rules/Base64Rule.hpp"
#include "Kiv/System/Commons/Validation/Rules/LegalElementRule.hpp"
#include "Kiv/System/Commons/Validation/Rules/LegalElementsRule.hpp"
#include "Kiv/System/Commons/Validation/Rules/MaxRule.hpp"
#include "Kiv/System/Commons/Validation/Rules/MinRule.hpp"
#include "Kiv/System/Commons/Validation/Rules/RegexRule.hpp"
#include "Kiv/System/Commons/Validation/Rules/NetworkValueRule.hpp"
#include "Kiv/System/Commons/Validation/TestFailureMessages.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace
{

using Kiv::String;
using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::Net::IpAddress;
using Kiv::System::Commons::Validation::TestFailureMessages;
using Kiv::System::Commons::Validation::Rules::Base64Rule;
using Kiv::System::Commons::Validation::Rules::Base64Type;
using Kiv::System::Commons::Validation::Rules::LegalElementRule;
using Kiv::System::Commons::Validation::Rules::LegalElementsRule;
using Kiv::System::Commons::Validation::Rules::MaxRule;
using Kiv::System::Commons::Validation::Rules::MinRule;
using Kiv::System::Commons::Validation::Rules::RegexRule;
using Kiv::System::Commons::Validation::Rules::NetworkValueRule;
using Kiv::System::Commons::Validation::Rules::NetworkValueType;

void Require(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

// A rule adds exactly one message when the value fails and none when it
// passes.
template <class Rule>
void TestRule(const Rule& rule, const String& value)
{
    TestFailureMessages messages;
    const bool passes = rule.Test(value, messages);
    Require(passes ? messages.IsEmpty() : messages.GetCount() == 1);
    (void)rule.ToString();
}

// The rules a user configures with a text of their own (a pattern, a list,
// a bound): the configured text is what comes before the first line feed,
// the value what follows it.
void TestConfiguredRules(std::uint8_t selector, std::string_view input)
{
    const std::size_t cut = input.find('\n');
    const String configured(input.substr(0, cut));
    const String value(cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1));
    try
    {
        // A user's pattern against outside text must end, matching or not.
        TestRule(RegexRule<String>("Value", configured), value);
    }
    catch (const ArgumentException&)
    {
        // A pattern that does not compile is refused when the rule is built.
    }
    const bool allow = (selector & 0x20) != 0;
    TestRule(LegalElementRule<String>("Value", {configured}, allow, "Value"), value);
    const std::string_view characters = configured;
    TestRule(LegalElementsRule<String>("Value", std::vector<char>(characters.begin(), characters.end()), allow), value);
    TestRule(MinRule<String>("Value", configured), value);
    TestRule(MaxRule<String>("Value", configured), value);
}

} // namespace

// The first byte picks the rule types, the rest is the value.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    const std::uint8_t selector = data[0];
    const String text(reinterpret_cast<const char*>(data + 1), size - 1);

    TestRule(Base64Rule("Value", static_cast<Base64Type>(selector % 4)), text);
    TestRule(NetworkValueRule("Value", static_cast<NetworkValueType>((selector >> 2) % 8)), text);

    const bool native = Base64Rule::ValidateNativeBase64(text, false);
    Require(!native || Base64Rule::ValidateNativeBase64(Base64Rule::RemoveAllNewLines(text), true));
    (void)Base64Rule::ValidatePemBase64(text);
    (void)Base64Rule::ValidatePemChainBase64(text);

    const bool address = NetworkValueRule::ValidateIPv4Address(text);
    Require(!address || NetworkValueRule::ValidateHostname(text));
    Require(!address || NetworkValueRule::ValidateIPv4AddressRange(text));
    (void)NetworkValueRule::ValidateIPv4Subnet(text);
    (void)NetworkValueRule::CheckIfIpAddress(text);
    Require(!NetworkValueRule::ValidatePort(text) || NetworkValueRule::ValidatePortRange(text));

    TestConfiguredRules(selector, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

    IpAddress parsed;
    if (IpAddress::TryParse(text, parsed))
    {
        IpAddress again;
        Require(IpAddress::TryParse(parsed.ToString(), again) && again.GetAddress() == parsed.GetAddress());
    }
    return 0;
}
