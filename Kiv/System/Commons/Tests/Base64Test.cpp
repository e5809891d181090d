// Base64 over OpenSSL's base64 filter, standard and URL-safe.
#include "Kiv/System/Commons/Tests/LoggingTestEnvironment.hpp"

#include "Kiv/System/Commons/Encoding/Base64.hpp"
#include "Kiv/System/Commons/Encoding/EncodingResult.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Kiv::String;
using Kiv::System::Commons::Encoding::Base64;
using Kiv::System::Commons::Encoding::EncodingResult;
using Bytes = Base64::Bytes;

Bytes ToBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

class Base64Test : public Kiv::System::Commons::Diagnostics::Logging::Tests::LoggingTest
{
protected:
    bool Logged(const std::string& message) const
    {
        const auto messages = this->recorder->GetMessages();
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }
};

// RFC 4648, section 10.
struct Vector
{
    const char* decoded;
    const char* encoded;
};
const Vector rfc4648Vectors[] = {
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

TEST_F(Base64Test, Rfc4648TestVectorsEncodeAndDecode)
{
    for (const Vector& v : rfc4648Vectors)
    {
        String text;
        EXPECT_EQ(EncodingResult::Success, Base64::Encode(String(v.decoded), text)) << v.decoded;
        EXPECT_EQ(v.encoded, text);

        Bytes bytes;
        EXPECT_EQ(EncodingResult::Success, Base64::Encode(ToBytes(v.decoded), bytes));
        EXPECT_EQ(ToBytes(v.encoded), bytes);

        String decodedText;
        EXPECT_EQ(EncodingResult::Success, Base64::Decode(String(v.encoded), decodedText)) << v.encoded;
        EXPECT_EQ(v.decoded, decodedText);

        Bytes decodedBytes;
        EXPECT_EQ(EncodingResult::Success, Base64::Decode(String(v.encoded), decodedBytes));
        EXPECT_EQ(ToBytes(v.decoded), decodedBytes);
    }
}

TEST_F(Base64Test, LongInputIsOneLineAndRoundTrips)
{
    Bytes input(3 * 100000 + 1);
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        input[i] = static_cast<unsigned char>(i * 7 + i / 256);
    }
    String encoded;
    ASSERT_EQ(EncodingResult::Success, Base64::Encode(input, encoded));
    EXPECT_EQ(4 * ((input.size() + 2) / 3), encoded.size());
    EXPECT_EQ(String::npos, encoded.find('\n'));

    Bytes decoded;
    ASSERT_EQ(EncodingResult::Success, Base64::Decode(encoded, decoded));
    EXPECT_EQ(input, decoded);
}

TEST_F(Base64Test, EmptyInputClearsBytesAndLeavesTextAlone)
{
    Bytes bytes = ToBytes("old");
    EXPECT_EQ(EncodingResult::NoConversion, Base64::Encode(Bytes(), bytes));
    EXPECT_TRUE(bytes.empty());

    String text("old");
    EXPECT_EQ(EncodingResult::NoConversion, Base64::Encode(String(), text));
    EXPECT_EQ("old", text);

    bytes = ToBytes("old");
    EXPECT_EQ(EncodingResult::NoConversion, Base64::Decode(String(), bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST_F(Base64Test, UrlSafeAlphabetWithoutPadding)
{
    // 0xFB 0xFF encodes as "+/8=".
    const String input(std::string("\xfb\xff"));
    String standard;
    ASSERT_EQ(EncodingResult::Success, Base64::Encode(input, standard));
    EXPECT_EQ("+/8=", standard);

    String url;
    ASSERT_EQ(EncodingResult::Success, Base64::EncodeUrl(input, url));
    EXPECT_EQ("-_8", url);
    Bytes urlBytes;
    ASSERT_EQ(EncodingResult::Success, Base64::EncodeUrl(input, urlBytes));
    EXPECT_EQ(ToBytes("-_8"), urlBytes);

    String decoded;
    ASSERT_EQ(EncodingResult::Success, Base64::DecodeUrl(url, decoded));
    EXPECT_EQ(input, decoded);
}

TEST_F(Base64Test, UrlDecodingRestoresThePadding)
{
    struct Case
    {
        const char* url;
        const char* decoded;
    };
    const Case cases[] = {{"Zm9vYg", "foob"}, {"Zm9vYmE", "fooba"}, {"Zm9vYmFy", "foobar"}, {"-_8", "\xfb\xff"}};
    for (const Case& c : cases)
    {
        Bytes decoded;
        EXPECT_EQ(EncodingResult::Success, Base64::DecodeUrl(String(c.url), decoded)) << c.url;
        EXPECT_EQ(ToBytes(c.decoded), decoded) << c.url;
    }
}

TEST_F(Base64Test, MalformedTextFails)
{
    Bytes bytes = ToBytes("old");
    EXPECT_EQ(EncodingResult::InvalidArgument, Base64::Decode(String("Zm9vY"), bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(Logged("The length of the base64 string is invalid: it must be multiple of 4 but is 5."));

    String text("old");
    EXPECT_EQ(EncodingResult::Error, Base64::Decode(String("Zm*v"), text));
    EXPECT_EQ("old", text);
    EXPECT_TRUE(Logged("The base64 string could not be decoded. Error: 0"));

    const char* const malformed[] = {"Zm9\nZm9v", "Zm9 Zm9v", "Zm9vYmF*"};
    for (const char* m : malformed)
    {
        EXPECT_EQ(EncodingResult::Error, Base64::Decode(String(m), bytes)) << m;
    }
}

// Regression: decoding read the characters up to the first zero byte instead
// of the given length, past the end of an unterminated buffer.
TEST_F(Base64Test, DecodingReadsExactlyTheGivenLength)
{
    const std::vector<char> unterminated = {'Z', 'm', '9', 'v'};
    Bytes decoded;
    ASSERT_EQ(EncodingResult::Success, Base64::DecodeInternal(unterminated.data(), 4, decoded));
    EXPECT_EQ(ToBytes("foo"), decoded);

    ASSERT_EQ(EncodingResult::Success, Base64::DecodeInternal("Zm9vYmFy", 4, decoded));
    EXPECT_EQ(ToBytes("foo"), decoded);

    // A zero character inside the length is part of the text, not its end.
    EXPECT_EQ(EncodingResult::Error, Base64::Decode(String(std::string("Zm9v\0\0\0\0", 8)), decoded));
}

// Regression: the filter stops at the first chunk it cannot decode and hands
// back what it decoded before, which was reported as Success.
TEST_F(Base64Test, DamageAfterTheFirstChunkIsAnError)
{
    std::string text(4000, 'A');
    text[3000] = '*';
    Bytes decoded;
    EXPECT_EQ(EncodingResult::Error, Base64::Decode(String(text), decoded));
}

// Regression: OpenSSL's filter decodes a "=" inside the text as if it were a
// letter, so such texts were reported as Success with bytes that the text
// does not hold.
TEST_F(Base64Test, PaddingAnywhereButAtTheEndFails)
{
    for (const char* text : {"QQ=A", "====", "A===", "wr=RqtmF", "QQ==QQ==", "=QQQ", "Q=Q=", "QUJD=QUJ", "QQ=\x01"})
    {
        Bytes bytes = ToBytes("old");
        EXPECT_EQ(EncodingResult::Error, Base64::Decode(String(text), bytes)) << text;
        EXPECT_TRUE(bytes.empty()) << text;
        String decoded("old");
        EXPECT_EQ(EncodingResult::Error, Base64::Decode(String(text), decoded)) << text;
        EXPECT_EQ("old", decoded) << text;
    }
    for (const auto& [text, expected] : std::vector<std::pair<const char*, const char*>>{
             {"QQ==", "A"}, {"QUI=", "AB"}, {"QUJD", "ABC"}, {"QUJDQQ==", "ABCA"}})
    {
        Bytes bytes;
        EXPECT_EQ(EncodingResult::Success, Base64::Decode(String(text), bytes)) << text;
        EXPECT_EQ(ToBytes(expected), bytes) << text;
    }
}

TEST_F(Base64Test, NullInputIsNoConversion)
{
    Bytes bytes = ToBytes("old");
    EXPECT_EQ(EncodingResult::NoConversion, Base64::EncodeInternal(nullptr, 3, bytes));
    EXPECT_TRUE(bytes.empty());
    bytes = ToBytes("old");
    EXPECT_EQ(EncodingResult::NoConversion, Base64::DecodeInternal(nullptr, 4, bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST(EncodingResultTest, NamesAndNumbers)
{
    std::ostringstream os;
    os << EncodingResult::InvalidArgument << ' ' << EncodingResult::Unspecified << ' '
       << static_cast<EncodingResult>(9);
    EXPECT_EQ("InvalidArgument Unspecified 9", os.str());

    EncodingResult result = EncodingResult::None;
    std::istringstream("OutOfMemory") >> result;
    EXPECT_EQ(EncodingResult::OutOfMemory, result);
    std::istringstream is("success");
    is >> result;
    EXPECT_TRUE(is.fail());
    EXPECT_EQ(EncodingResult::OutOfMemory, result);
}

} // namespace
