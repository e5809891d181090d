#include "Kiv/System/Commons/Security/Internal/StoreNameSanitizer.hpp"

#include "Kiv/System/Commons/Validation/AndRule.hpp"
#include "Kiv/System/Commons/Validation/Rules/DelegateRule.hpp"
#include "Kiv/System/Commons/Validation/Rules/LegalElementsRule.hpp"
#include "Kiv/System/Commons/Validation/TestFailureMessages.hpp"

namespace Kiv::System::Commons::Security::Internal
{

namespace
{

using LengthAndDotRule = Validation::Rules::DelegateRule<String>;
using ForbiddenBytesRule = Validation::Rules::LegalElementsRule<String>;
using StoreNameRule = Validation::AndRule<LengthAndDotRule, ForbiddenBytesRule>;

bool HasAllowedLengthAndStart(const String& name, Validation::TestFailureMessages&)
{
    return !name.empty() && name.size() <= StoreNameSanitizer::MaxStoreNameLength && name.front() != '.';
}

const StoreNameRule& GetStoreNameRule()
{
    static const StoreNameRule rule(LengthAndDotRule("Store name", &HasAllowedLengthAndStart),
        ForbiddenBytesRule("Store name", {'\\', '/', '\n', '\r'}, false));
    return rule;
}

} // namespace

bool StoreNameSanitizer::CheckStoreName(const String& storeName)
{
    Validation::TestFailureMessages discarded;
    return GetStoreNameRule().Test(storeName, discarded);
}

} // namespace Kiv::System::Commons::Security::Internal
