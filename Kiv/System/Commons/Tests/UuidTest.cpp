// UUIDs: byte orders, text forms in both directions, random creation of
// version 4, the hash, and the stream operators.
#include "Kiv/System/Commons/Configuration/Uuid.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iomanip>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Kiv::String;
using Kiv::System::Commons::ArgumentException;
using Kiv::System::Commons::Configuration::Uuid;

using Bytes = std::array<unsigned char, Uuid::byteCount>;

Bytes Sequence()
{
    Bytes bytes{};
    std::iota(bytes.begin(), bytes.end(), 0);
    return bytes;
}

TEST(UuidTest, ByteOrdersAndTheLittleEndianGuidLayout)
{
    const Bytes bytes = Sequence();
    const Uuid stored = Uuid::Create(bytes.data());
    EXPECT_EQ("00010203-0405-0607-0809-0a0b0c0d0e0f", stored.ToString());
    const Uuid guid = Uuid::CreateFromLittleEndian(bytes.data());
    EXPECT_EQ("03020100-0504-0706-0809-0a0b0c0d0e0f", guid.ToString());

    Bytes out{};
    guid.CopyLittleEndianTo(out.data());
    EXPECT_EQ(bytes, out);
    guid.CopyTo(out.data());
    EXPECT_EQ((Bytes{3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15}), out);
    stored.CopyLittleEndianTo(out.data());
    EXPECT_EQ((Bytes{3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15}), out);

    Uuid cleared = stored;
    cleared.Clear();
    EXPECT_EQ(Uuid(), cleared);
    EXPECT_EQ(Uuid::Empty(), cleared);
    EXPECT_EQ("00000000-0000-0000-0000-000000000000", Uuid::Empty().ToString());
}

TEST(UuidTest, ParsingAcceptsTheTwoPlainForms)
{
    const std::vector<std::pair<std::string, bool>> cases = {
        {"00010203-0405-4607-8809-0a0b0c0d0e0f", true},
        {"000102030405460788090a0b0c0d0e0f", true},
        {"00010203-0405-4607-8809-0A0B0C0D0E0F", true},
        {"{00010203-0405-4607-8809-0a0b0c0d0e0f}", false}, // 38 characters
        {"{000102030405460788090a0b0c0d0e0f}", false},     // 34 characters
        {"00010203-0405-4607-8809-0a0b0c0d0e0g", false},
        {"00010203-0405-4607-8809-0a0b0c0d0e0", false},   // 35 characters
        {"00010203-04054607-8809-0a0b0c0d0e0f0", false},  // a hyphen missing
        {"000102030405-4607-8809-0a0b0c0d0e0f", false},   // no hyphen after the 8th digit
        {"00000000-0000-0000-0000-000000000000", false},  // version 0
        {"00010203-0405-6607-8809-0a0b0c0d0e0f", false},  // version 6
        {"00010203-0405-1607-8809-0a0b0c0d0e0f", true},
        {"00010203-0405-5607-8809-0a0b0c0d0e0f", true},
        {"000102030405460788090a0b0c0d0e0fXYZW", true},    // after 32 digits nothing is looked at
        {"{000102030405460788090a0b0c0d0e0f}XY", true},
        {"{000102030405460788090a0b0c0d0e0fXYZ", false},   // the closing brace is missing
        {std::string("00010203-0405-4607-8809\0a0b0c0d0e0f", 36), false},
        {"", false},
    };
    for (const auto& [text, accepted] : cases)
    {
        Uuid uuid;
        EXPECT_EQ(accepted, Uuid::TryParse(String(text), uuid)) << text;
        if (accepted)
        {
            EXPECT_EQ("00010203-0405-", uuid.ToString().substr(0, 14).GetStdString()) << text;
            EXPECT_EQ(uuid, Uuid::Parse(String(text))) << text;
        }
        else
        {
            try
            {
                Uuid::Parse(String(text));
                ADD_FAILURE() << text;
            }
            catch (const ArgumentException& e)
            {
                EXPECT_EQ("Invalid format of Uuid string: " + text, e.GetMessage().GetStdString());
            }
        }
    }
    // A well-formed text of another version is stored although refused.
    Uuid uuid;
    EXPECT_FALSE(Uuid::TryParse("00010203-0405-6607-8809-0a0b0c0d0e0f", uuid));
    EXPECT_EQ("00010203-0405-6607-8809-0a0b0c0d0e0f", uuid.ToString());
}

TEST(UuidTest, NewUuidsAreRandomVersionFour)
{
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i)
    {
        const Uuid uuid = Uuid::CreateNew();
        const String text = uuid.ToString();
        EXPECT_EQ('4', text[14]) << text;
        EXPECT_NE(std::string::npos, std::string("89ab").find(text[19])) << text;
        Uuid parsed;
        EXPECT_TRUE(Uuid::TryParse(text, parsed)) << text;
        EXPECT_EQ(uuid, parsed);
        seen.insert(text.GetStdString());
    }
    EXPECT_EQ(64u, seen.size());
}

TEST(UuidTest, HashCombinesTheBytes)
{
    EXPECT_EQ(0u, [] {
        // The hash of the nil UUID, computed step by step.
        std::uint32_t hash = 0;
        for (int i = 0; i < 16; ++i)
        {
            hash ^= 0x9e3779b9u + (hash << 6) + (hash >> 2);
        }
        return static_cast<std::size_t>(hash) - Uuid().GetHashValue();
    }());
    const Bytes bytes = Sequence();
    std::uint32_t expected = 0;
    for (const unsigned char b : bytes)
    {
        expected ^= b + 0x9e3779b9u + (expected << 6) + (expected >> 2);
    }
    EXPECT_EQ(expected, Uuid::Create(bytes.data()).GetHashValue());
    EXPECT_LE(Uuid::CreateNew().GetHashValue(), 0xFFFFFFFFu);
}

TEST(UuidTest, StreamOutputFollowsTheStreamsFormatting)
{
    const Bytes bytes = Sequence();
    const Uuid uuid = Uuid::Create(bytes.data());
    const std::string text = "00010203-0405-0607-0809-0a0b0c0d0e0f";
    const auto write = [&](auto manipulate) {
        std::ostringstream os;
        manipulate(os);
        os << uuid << '|' << std::setw(3) << 7;
        return os.str();
    };
    // The stream keeps its own fill and adjustment for what follows.
    EXPECT_EQ("****" + text + "|**7",
        write([](std::ostream& os) { os << std::setw(40) << std::setfill('*') << std::right; }));
    EXPECT_EQ("****" + text + "|**7",
        write([](std::ostream& os) { os << std::setw(40) << std::setfill('*') << std::internal; }));
    EXPECT_EQ(text + "****|7**", write([](std::ostream& os) { os << std::setw(40) << std::setfill('*') << std::left; }));
    EXPECT_EQ(text + "|  7", write([](std::ostream& os) {
        os << std::setw(40);
        os.unsetf(std::ios_base::adjustfield);
    }));
    EXPECT_EQ("00010203-0405-0607-0809-0A0B0C0D0E0F|  7", write([](std::ostream& os) { os << std::uppercase; }));
    std::ostringstream restored;
    restored << std::hex << std::setfill('#') << uuid << ' ' << 255;
    EXPECT_EQ(text + " ff", restored.str());
}

TEST(UuidTest, StreamInputReadsTheHyphenatedForm)
{
    const struct
    {
        std::string text;
        bool accepted;
    } cases[] = {
        {"00010203-0405-0607-0809-0A0B0C0D0E0F", true},
        {"  00010203-0405-0607-0809-0a0b0c0d0e0f tail", true},
        {"000102030405060708090a0b0c0d0e0f", false},
        {"00010203-0405-0607-0809-0a0b0c0d0e0", false},
        {"00010203-0405-0607-0809-0a0b0c0d0e0x", false},
    };
    for (const auto& c : cases)
    {
        Uuid uuid = Uuid::Parse("00010203-0405-4607-8809-0a0b0c0d0e0f");
        const Uuid before = uuid;
        std::istringstream is(c.text);
        is >> uuid;
        EXPECT_EQ(c.accepted, !is.fail()) << c.text;
        if (c.accepted)
        {
            EXPECT_EQ("00010203-0405-0607-0809-0a0b0c0d0e0f", uuid.ToString()) << c.text;
        }
        else
        {
            EXPECT_EQ(before, uuid) << c.text;
        }
    }
}

} // namespace
