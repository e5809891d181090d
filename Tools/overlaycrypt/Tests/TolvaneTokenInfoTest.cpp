#include "Tools/overlaycrypt/TokenHelpers.hpp"
#include "Tools/overlaycrypt/TolvaneTokenInfo.hpp"

#include <gtest/gtest.h>

#include <log4cplus/appender.h>
#include <log4cplus/logger.h>
#include <log4cplus/spi/loggingevent.h>

#include <optional>

namespace Tools::overlaycrypt::Tests {

namespace {

// Collects what the class loggers write, so tests check the logged error text.
class CaptureAppender : public log4cplus::Appender
{
public:
    std::vector<std::string> messages;
    ~CaptureAppender() override { destructorImpl(); }
    void close() override {}

protected:
    void append(const log4cplus::spi::InternalLoggingEvent& event) override { messages.push_back(event.getMessage()); }
};

} // namespace

TEST(TolvaneTokenInfoTest, SerialisesExactly)
{
    EXPECT_EQ(TolvaneTokenInfo(3, "Tpm12Token").ToJson(),
              R"({"type":"tolvanetoken","keyslots":["3"],"tokenInfoVersion":1,"bindingType":"Tpm12Token","data":{}})");
    TolvaneTokenInfo record("Tpm2Token");
    record.SetData("tpm2public", "QQ==");
    record.SetData("a\"b", "x");
    EXPECT_EQ(record.ToJson(),
              R"({"type":"tolvanetoken","keyslots":[],"tokenInfoVersion":1,"bindingType":"Tpm2Token","data":{"a\"b":"x","tpm2public":"QQ=="}})");
}

TEST(TolvaneTokenInfoTest, ParseTable)
{
    struct Case
    {
        std::string json;
        std::optional<std::string> error; // none: the parse succeeds
        std::vector<std::int32_t> keyslots;
        std::int32_t version;
        std::map<std::string, std::string> data;
    } cases[] = {
        {R"({"type":"tolvanetoken","bindingType":"Tpm2Token"})", {}, {}, 1, {}},
        {R"({"type":"luks2-keyring","bindingType":"Tpm2Token"})", "token type not supported", {}, 1, {}},
        {R"({"type":"tolvanetoken","keyslots":[1],"bindingType":"Tpm2Token"})", "keyslots array non string found", {}, 1, {}},
        {R"({"type":"tolvanetoken","keyslots":"1","bindingType":"Tpm2Token"})", {}, {}, 1, {}},
        {R"({"type":"tolvanetoken","keyslots":["7x"," 2"],"bindingType":"Tpm2Token"})", {}, {7, 2}, 1, {}},
        {R"({"type":"tolvanetoken","keyslots":["x"],"bindingType":"Tpm2Token"})", "stoi", {}, 1, {}},
        {R"({"type":"tolvanetoken","keyslots":["99999999999"],"bindingType":"Tpm2Token"})", "stoi", {}, 1, {}},
        {R"({"type":"tolvanetoken","tokenInfoVersion":1.5,"bindingType":"Tpm2Token"})", "tokenInfoVersion is not Int", {}, 1, {}},
        {R"({"type":"tolvanetoken","tokenInfoVersion":2,"bindingType":"Tpm2Token"})", {}, {}, 2, {}},
        {R"({"type":"tolvanetoken","bindingType":"T","data":{"a":"x","b":5}})", {}, {}, 1, {{"a", "x"}}},
        {R"({"type":"tolvanetoken","bindingType":"T","data":[1]})", {}, {}, 1, {}},
        {R"({"bindingType":"T"})", "json member not found type", {}, 1, {}},
        {R"({"type":"tolvanetoken"})", "json member not found bindingType", {}, 1, {}},
        {R"({"type":7,"bindingType":"T"})", "json member is not a string type", {}, 1, {}},
        {"", "no valid json", {}, 1, {}},
        {"null", "no valid json", {}, 1, {}},
        {"[1,2]", "no valid json", {}, 1, {}},
        {R"({"type":"tolvanetoken",)", "no valid json", {}, 1, {}},
    };
    log4cplus::SharedAppenderPtr capture(new CaptureAppender);
    auto* appender = static_cast<CaptureAppender*>(capture.get());
    log4cplus::Logger::getRoot().addAppender(capture);
    for (const Case& c : cases)
    {
        appender->messages.clear();
        TolvaneTokenInfo record;
        bool parsed = record.Parse(c.json);
        EXPECT_EQ(parsed, !c.error.has_value()) << c.json;
        if (c.error)
        {
            ASSERT_EQ(appender->messages.size(), 1u) << c.json;
            EXPECT_EQ(appender->messages[0], "Error while parsing tolvane token info: " + *c.error) << c.json;
            continue;
        }
        EXPECT_TRUE(appender->messages.empty()) << c.json;
        EXPECT_EQ(record.GetKeySlots(), c.keyslots) << c.json;
        EXPECT_EQ(record.GetTokenInfoVersion(), c.version) << c.json;
        EXPECT_EQ(record.GetAllData(), c.data) << c.json;
    }
    log4cplus::Logger::getRoot().removeAppender(capture);
}

TEST(TolvaneTokenInfoTest, RecordSurvivesItsOwnJson)
{
    TolvaneTokenInfo record(5, "Tpm2Token");
    record.SetData("tpm2private", "AAEC");
    TolvaneTokenInfo copy;
    ASSERT_TRUE(copy.Parse(record.ToJson()));
    EXPECT_EQ(copy.ToJson(), record.ToJson());
}

TEST(TokenHelpersTest, Base64)
{
    struct Case
    {
        Bytes bytes;
        std::string text;
    } cases[] = {
        {{}, ""},
        {{'f'}, "Zg=="},
        {{'f', 'o'}, "Zm8="},
        {{'f', 'o', 'o'}, "Zm9v"},
        {{0, 0xff, 0x10, 0x80}, "AP8QgA=="},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Base64Encode(c.bytes), c.text);
        EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
    }
    Bytes large(1000);
    for (std::size_t i = 0; i < large.size(); ++i)
    {
        large[i] = static_cast<std::uint8_t>(i * 7);
    }
    std::string text = Base64Encode(large);
    EXPECT_EQ(text.size(), 4u * ((large.size() + 2) / 3));
    EXPECT_EQ(Base64Decode(text), large);
    // Line breaks are allowed in the decoder's input.
    EXPECT_EQ(Base64Decode("Zm9v\nYmFy\n"), (Bytes{'f', 'o', 'o', 'b', 'a', 'r'}));
    EXPECT_TRUE(Base64Decode("Zm9v*").empty());
    EXPECT_TRUE(Base64Decode("!!!!").empty());
}

} // namespace Tools::overlaycrypt::Tests
