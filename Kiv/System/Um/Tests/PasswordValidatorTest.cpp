#include "Kiv/System/Um/Internal/PasswordValidator/PasswordValidators.hpp"
#include "Kiv/System/Um/Internal/UmHelperFunctions.hpp"
#include "Kiv/System/Um/Internal/UserManagerResponse.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using Kiv::String;
using namespace Kiv::System::Um::Internal;
using namespace Kiv::System::Um::Internal::PasswordValidator;

namespace
{

struct Case
{
    std::shared_ptr<IPasswordValidator> validator;
    const char* password;
    bool matches;
};

TEST(PasswordValidatorTest, RulesTable)
{
    const String twoByte = "\xC3\xA4";
    const Case cases[] = {
        {std::make_shared<WCharCountValidator>(3), "\xC3\xA4\xC3\xA4\xC3\xA4", true},
        {std::make_shared<WCharCountValidator>(3), "\xC3\xA4\xC3\xA4", false},
        {std::make_shared<ASCIICountValidator>(2), "a1b", true},
        {std::make_shared<ASCIICountValidator>(2), "a12", false},
        {std::make_shared<NumberCountValidator>(2), "a12", true},
        {std::make_shared<NumberCountValidator>(2), "a1", false},
        {std::make_shared<MixedCaseCountValidator>(1), "1234", true},
        {std::make_shared<MixedCaseCountValidator>(1), "abcd", false},
        {std::make_shared<MixedCaseCountValidator>(1), "aB", true},
        {std::make_shared<MixedCaseCountValidator>(1), "", true},
        {std::make_shared<SymbolCountValidator>(2, "!!"), "a!", true},
        {std::make_shared<SymbolCountValidator>(2, "#"), "a#", false},
        {std::make_shared<SymbolCountValidator>(1, ""), "a#", false},
        {std::make_shared<ContainsUsernameValidator>("Admin"), "xxadminxx", true},
        {std::make_shared<ContainsUsernameValidator>("Admin"), "xxAdminxx", false},
        {std::make_shared<ContainsUsernameValidator>(""), "anything", true},
        {std::make_shared<MatchesBlocklistValidator>(std::vector<String>{"Secret1"}), "secret1", true},
        {std::make_shared<MatchesBlocklistValidator>(std::vector<String>{"Secret1"}), "Secret12", true},
        {std::make_shared<MatchesBlocklistValidator>(std::vector<String>{"Secret1"}), "Secret1", false},
        {std::make_shared<MatchesBlocklistValidator>(std::vector<String>{}), "Secret1", true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.validator->MatchesCriteria(c.password), c.matches) << c.password << " code "
                                                                       << static_cast<int>(c.validator->GetResultCode());
    }
}

TEST(PasswordValidatorTest, ReuseComparesOnlyTheFirstEntries)
{
    std::vector<Kiv::System::Um::Internal::Config::Userpassword> history;
    for (const char* pw : {"one", "two", "three"})
    {
        history.emplace_back(UmHelperFunctions::GeneratePasswordHash("abcdefgh", pw, 1000), Kiv::DateTime::GetUtcNow());
    }
    EXPECT_TRUE(PasswordReusedValidator(history, 0).MatchesCriteria("one"));
    EXPECT_FALSE(PasswordReusedValidator(history, 2).MatchesCriteria("two"));
    EXPECT_TRUE(PasswordReusedValidator(history, 2).MatchesCriteria("three"));
    EXPECT_TRUE(PasswordReusedValidator(history, 2).IsPersonalisedValidator());
}

TEST(UserManagerResponseTest, MessagesAndUnassignedCodes)
{
    EXPECT_EQ(GetUserManagerResponseMessage(UserManagerResponse::InvalidUsername),
        "Username contains invalid characters or is too long");
    try
    {
        GetUserManagerResponseMessage(static_cast<UserManagerResponse>(12));
        FAIL();
    }
    catch (const Kiv::System::Commons::ArgumentException& e)
    {
        EXPECT_NE(e.GetMessage().find("Enum-Id 12 has no message defined"), String::npos) << e.GetMessage();
    }
}

} // namespace
