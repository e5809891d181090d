// The hand-written scanners of the IP and MAC address texts accept exactly the
// language of the regular expressions that define the formats: both are run
// over the same many short texts made of the characters that matter.
#include "Kiv/System/Commons/Net/IpAddress.hpp"
#include "Kiv/System/Commons/Net/MacAddress.hpp"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace
{

using Kiv::String;
using Kiv::System::Commons::Net::IpAddress;
using Kiv::System::Commons::Net::MacAddress;

// Texts of up to maxLength characters drawn from the alphabet, and variations
// of well-formed texts with one character replaced, inserted or removed.
std::vector<std::string> Samples(std::string_view alphabet, std::size_t maxLength, const std::vector<std::string>& good)
{
    std::mt19937 random(20240807);
    std::vector<std::string> samples;
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    for (int i = 0; i < 30000; ++i)
    {
        std::string text(length(random), ' ');
        for (char& c : text)
        {
            c = alphabet[pick(random)];
        }
        samples.push_back(text);
    }
    for (const std::string& text : good)
    {
        samples.push_back(text);
        for (std::size_t at = 0; at <= text.size(); ++at)
        {
            for (const char c : alphabet)
            {
                if (at < text.size())
                {
                    std::string replaced = text;
                    replaced[at] = c;
                    samples.push_back(replaced);
                }
                samples.push_back(text.substr(0, at) + c + text.substr(at));
            }
            if (at < text.size())
            {
                samples.push_back(text.substr(0, at) + text.substr(at + 1));
            }
        }
    }
    return samples;
}

TEST(AddressGrammarTest, IpAddressScannerAcceptsTheLanguageOfItsPattern)
{
    const std::regex pattern(R"((2[0-4]\d|25[0-5]|[01]?\d\d?)\.(2[0-4]\d|25[0-5]|[01]?\d\d?)\.)"
                             R"((2[0-4]\d|25[0-5]|[01]?\d\d?)\.(2[0-4]\d|25[0-5]|[01]?\d\d?))");
    const auto samples = Samples("0123569.", 16, {"255.249.199.0", "010.001.000.009", "1.22.100.255"});
    int accepted = 0;
    for (const std::string& text : samples)
    {
        std::smatch groups;
        const bool expected = std::regex_match(text, groups, pattern);
        IpAddress address;
        ASSERT_EQ(expected, IpAddress::TryParse(String(text), address)) << text;
        if (expected)
        {
            ++accepted;
            const std::string dotted = std::to_string(std::stoi(groups[1])) + "." + std::to_string(std::stoi(groups[2])) +
                                       "." + std::to_string(std::stoi(groups[3])) + "." +
                                       std::to_string(std::stoi(groups[4]));
            ASSERT_EQ(dotted, address.ToString()) << text;
        }
    }
    EXPECT_GT(accepted, 100);
}

TEST(AddressGrammarTest, MacAddressScannerAcceptsTheLanguageOfItsPattern)
{
    const std::regex pattern("^([0-9A-Fa-f]{2})[:-]([0-9A-Fa-f]{2})[:-]([0-9A-Fa-f]{2})[:-]([0-9A-Fa-f]{2})[:-]"
                             "([0-9A-Fa-f]{2})[:-]([0-9A-Fa-f]{2})$");
    const auto samples = Samples("0aF9g:-", 19, {"00:a0:45:12:3b:ff", "FF-FF-FF-FF-FF-FF", "0a-0A:9f-F9:00-aa"});
    int accepted = 0;
    for (const std::string& text : samples)
    {
        std::smatch groups;
        const bool expected = std::regex_match(text, groups, pattern);
        MacAddress address;
        ASSERT_EQ(expected, MacAddress::TryParse(String(text), address)) << text;
        if (expected)
        {
            ++accepted;
            for (unsigned i = 0; i < 6; ++i)
            {
                ASSERT_EQ(std::stoul(groups[i + 1], nullptr, 16), address[i]) << text;
            }
        }
    }
    EXPECT_GT(accepted, 100);
}

} // namespace
