// The Base64 and PEM validation rule.
#include "Kiv/System/Commons/Validation/Rules/Base64Rule.hpp"
#include "Kiv/System/Commons/Validation/TestFailureMessages.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace
{

using Kiv::String;
using Kiv::System::Commons::Validation::TestFailureMessages;
using Kiv::System::Commons::Validation::Rules::Base64Rule;
using Kiv::System::Commons::Validation::Rules::Base64Type;

struct Case
{
    std::string text;
    bool passes;
};

std::string Block(const std::string& body, const std::string& beginLabel = "CERTIFICATE",
    const std::string& endLabel = "CERTIFICATE")
{
    return "-----BEGIN " + beginLabel + "-----\n" + body + "\n-----END " + endLabel + "-----";
}

const std::string validBlock = Block("QUJD\nRA==");

void ExpectCases(bool (*check)(const String&), const Case* begin, const Case* end)
{
    for (const Case* c = begin; c != end; ++c)
    {
        EXPECT_EQ(c->passes, check(String(c->text))) << "text: \"" << c->text << "\"";
    }
}

bool NativeBase64(const String& text)
{
    return Base64Rule::ValidateNativeBase64(text, false);
}

TEST(Base64RuleTest, NativeBase64)
{
    const Case cases[] = {
        {"QUJD", true},
        {"QUJD\nRA==", true},
        {"QUJD\r\nRA==\r\n", true},
        {"QU JD", true},
        {"", true},
        {"QUJ=", true},
        {"QQ==", true},
        {"+/8=", true},
        {"QUJ", false},
        {"QUJDRA=", false},
        {"QUJD\tRA==", false},
        {"QU*D", false},
        {"Q===", false},
        {"====", false},
        {"QQ==QUJD", false},
        {"QUJD-_8=", false},
    };
    ExpectCases(&NativeBase64, std::begin(cases), std::end(cases));
    // Line breaks the caller promised to have removed count as characters.
    EXPECT_FALSE(Base64Rule::ValidateNativeBase64("QUJD\nRA==", true));
}

TEST(Base64RuleTest, SinglePemBlock)
{
    const Case cases[] = {
        {validBlock, true},
        {Block("QUJD\nRA==", "CERTIFICATE", "PRIVATE KEY"), true},
        {Block("QU JD RA=="), true},
        {Block(""), true},
        {Block("QUJD", "rsa key 2", "x"), true},
        {Block("QUJD", " ", " "), true},
        {"\r\n" + validBlock + "\r\n", true},
        {Block("QU*D"), false},
        {Block("QU-D"), false},
        {Block("QUJ"), false},
        {Block("QUJD", "", "CERTIFICATE"), false},
        {Block("QUJD", "CERTIFICATE", ""), false},
        {Block("QUJD", "RSA_KEY", "RSA_KEY"), false},
        {" " + validBlock, false},
        {validBlock + " ", false},
        {validBlock + "-", false},
        {"-" + validBlock, false},
        {"-----BEGIN X-----END Y-----", false},
        {"-----BEGIN X----------END Y-----", true},
        {validBlock + "\n" + validBlock, false},
        {"", false},
        {"QUJD", false},
    };
    ExpectCases(&Base64Rule::ValidatePemBase64, std::begin(cases), std::end(cases));
}

// Regression: the chain pattern let malformed texts pass (anything after a
// valid first block, or texts without any block, such as "=").
TEST(Base64RuleTest, PemChainAcceptsExactlyWellFormedChains)
{
    const Case cases[] = {
        {validBlock, true},
        {validBlock + "\n" + validBlock, true},
        {"\r\n  " + validBlock + "\r\n\r\n" + Block("Zm9vYmFy", "KEY", "KEY") + "\n\t", true},
        {"", false},
        {"   \n", false},
        {"ab", false},
        {"=", false},
        {validBlock + "\nanything", false},
        {validBlock + "\n" + Block("QU*D"), false},
        {Block("QU*D") + "\n" + validBlock, false},
        {"garbage\n" + validBlock, false},
        {"-----BEGIN CERTIFICATE-----\nQUJD\n", false},
        {validBlock + "\n-----BEGIN CERTIFICATE-----\nQUJD\n", false},
        {"-----BEGIN X-----\nQUJD\n-----END X----", false},
    };
    ExpectCases(&Base64Rule::ValidatePemChainBase64, std::begin(cases), std::end(cases));
}

// Regression: texts were checked only up to their first zero character.
TEST(Base64RuleTest, ZeroCharacterFailsEveryCheck)
{
    const std::string zero(1, '\0');
    EXPECT_FALSE(Base64Rule::ValidateNativeBase64(String("QUJD" + zero + "!!"), false));
    EXPECT_FALSE(Base64Rule::ValidatePemBase64(String(Block("QUJD" + zero))));
    EXPECT_FALSE(Base64Rule::ValidatePemChainBase64(String(validBlock + zero + "x")));
}

struct ChainCheck
{
    String text;
    bool result = false;
};

void* CheckChain(void* argument)
{
    pthread_setname_np(pthread_self(), "pem-chain-check");
    auto* check = static_cast<ChainCheck*>(argument);
    check->result = Base64Rule::ValidatePemChainBase64(check->text);
    return nullptr;
}

// Runs the chain check on a thread with a 256 KiB stack.
bool CheckChainOnSmallStack(const std::string& text)
{
    ChainCheck check{String(text)};
    pthread_attr_t attributes;
    EXPECT_EQ(0, pthread_attr_init(&attributes));
    EXPECT_EQ(0, pthread_attr_setstacksize(&attributes, 256 * 1024));
    pthread_t thread;
    EXPECT_EQ(0, pthread_create(&thread, &attributes, &CheckChain, &check));
    EXPECT_EQ(0, pthread_join(thread, nullptr));
    pthread_attr_destroy(&attributes);
    return check.result;
}

// Regression: the chain pattern made the standard matcher recurse once per
// character, so a long chain overflowed the stack.
TEST(Base64RuleTest, MebibyteChainOnASmallStackGetsAnAnswer)
{
    std::string line(64, 'A');
    std::string body;
    while (body.size() < 1024 * 1024)
    {
        body += line + "\n";
    }
    const std::string hugeBlock = Block(body);
    EXPECT_TRUE(CheckChainOnSmallStack(hugeBlock));

    std::string manyBlocks;
    while (manyBlocks.size() < 1024 * 1024)
    {
        manyBlocks += validBlock + "\n";
    }
    EXPECT_TRUE(CheckChainOnSmallStack(manyBlocks));
    EXPECT_FALSE(CheckChainOnSmallStack(manyBlocks + "x"));
    EXPECT_FALSE(CheckChainOnSmallStack("-----BEGIN X-----\n" + body));
}

TEST(Base64RuleTest, TestAddsOneMessagePerFailure)
{
    struct RuleCase
    {
        Base64Type type;
        std::string value;
        const char* message; // null when the value passes
    };
    const RuleCase cases[] = {
        {Base64Type::None, "QUJD", nullptr},
        {Base64Type::None, "QUJ", "Certificate has invalid native Base64 format"},
        {Base64Type::Pem, validBlock, nullptr},
        {Base64Type::Pem, "QUJD", "Certificate has invalid PEM Base64 format"},
        {Base64Type::PemChain, validBlock + "\n" + validBlock, nullptr},
        {Base64Type::PemChain, "ab", "Certificate has invalid PEM Chain Base64 format"},
        {static_cast<Base64Type>(3), "QUJD", "Certificate has invalid Base64 type"},
    };
    for (const RuleCase& c : cases)
    {
        const Base64Rule rule("Certificate", c.type);
        TestFailureMessages messages;
        EXPECT_EQ(c.message == nullptr, rule.Test(String(c.value), messages)) << c.value;
        if (c.message == nullptr)
        {
            EXPECT_TRUE(messages.IsEmpty());
        }
        else
        {
            ASSERT_EQ(1u, messages.GetCount());
            EXPECT_EQ(c.message, messages.GetMessages()[0]);
        }
    }
    EXPECT_EQ("Certificate has a valid Base64 Format", Base64Rule("Certificate", Base64Type::Pem).ToString());
}

TEST(Base64RuleTest, TypeNames)
{
    std::ostringstream os;
    os << Base64Type::PemChain << ' ' << static_cast<Base64Type>(5);
    EXPECT_EQ("PemChain 5", os.str());
    Base64Type type = Base64Type::None;
    std::istringstream("Pem") >> type;
    EXPECT_EQ(Base64Type::Pem, type);
    std::istringstream is("PEM");
    is >> type;
    EXPECT_TRUE(is.fail());
}

} // namespace
