#include "Kiv/System/Commons/Cryptography/SecureRandomGenerator.hpp"

#include "Kiv/System/Commons/ArgumentOutOfRangeException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Kiv::System::Commons::Cryptography::Tests
{


TEST(SecureRandomGeneratorTest, CountsUpToTheLimit)
{
    const SecureRandomGenerator generator;
    EXPECT_EQ(4096u, generator.GetRandomBytes(4096).size());
    EXPECT_EQ(4096u, generator.GetRandomUnsignedInts(4096).size());
    EXPECT_TRUE(generator.GetRandomBytes(0).empty());
    EXPECT_TRUE(generator.GetRandomUnsignedInts(0).empty());

    // 64 zero bytes in a row would mean nothing was drawn.
    const auto bytes = generator.GetRandomBytes(64);
    EXPECT_NE(std::vector<std::uint8_t>(64, 0), bytes);
    EXPECT_NE(generator.GetRandomUnsignedInts(4), generator.GetRandomUnsignedInts(4));
}

TEST(SecureRandomGeneratorTest, CountsAboveTheLimitAreRefused)
{
    const SecureRandomGenerator generator;
    const std::string expected = "SecureRandomGenerator: Requested 4097 bytes, but at most 4096 bytes can be retrieved "
                                 "with one call to prevent ressource exhaustion";
    for (const std::function<void()>& call : std::initializer_list<std::function<void()>>{
             [&] { generator.GetRandomBytes(4097); }, [&] { generator.GetRandomUnsignedInts(4097); }})
    {
        try
        {
            call();
            ADD_FAILURE();
        }
        catch (const ArgumentOutOfRangeException& e)
        {
            EXPECT_EQ(expected, e.GetMessage().GetStdString());
        }
    }
}

TEST(SecureRandomGeneratorTest, MoveLeavesAWorkingTarget)
{
    SecureRandomGenerator first;
    SecureRandomGenerator second(std::move(first));
    EXPECT_EQ(8u, second.GetRandomBytes(8).size());
    first = std::move(second);
    EXPECT_EQ(8u, first.GetRandomBytes(8).size());
}

} // namespace Kiv::System::Commons::Cryptography::Tests
