#include "Kiv/System/NmPayload/PayloadText.hpp"
#include "Kiv/System/NmPayload/Security/SecurityNotificationInfo.hpp"
#include "Kiv/System/NmPayload/Security/SecurityNotificationPayload.hpp"
#include "Kiv/System/NmPayload/Security/SessionTokenTag.hpp"
#include "Kiv/System/NmPayload/Tests/NmPayloadTestSupport.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidCastException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Kiv::System::NmPayload::Tests
{
namespace
{

using Kiv::System::Commons::Tests::MessageOf;
using Security::SecurityNotificationInfo;
using Security::SecurityNotificationPayload;
using Field = Nm::Notification::Field;

SecurityNotificationInfo InfoOf(const std::vector<std::pair<std::string, std::string>>& entries)
{
    SecurityNotificationInfo info;
    for (const auto& [key, value] : entries)
    {
        info.AddInfo(String(key), String(value));
    }
    return info;
}

TEST(SecurityNotificationInfoTest, JsonTextIsCompactInKeyOrderWithTheWritersEscapes)
{
    struct Case
    {
        std::vector<std::pair<std::string, std::string>> entries;
        std::string json;
    };
    for (const Case& c : std::vector<Case>{
             {{}, "{}"},
             {{{"b", "2"}, {"a", "1"}}, R"({"a":"1","b":"2"})"},
             {{{"k", "v"}, {"k", "w"}}, R"({"k":"w"})"},
             {{{"q", std::string("\"\\\t\x01/\xc3\xa4")}}, "{\"q\":\"\\\"\\\\\\t\\u0001/\xc3\xa4\"}"},
             // Unsigned byte order: a byte of 0x80 and above comes after every ASCII key.
             {{{"\xc3\xa4", "x"}, {"z", "y"}, {"za", "1"}}, "{\"z\":\"y\",\"za\":\"1\",\"\xc3\xa4\":\"x\"}"},
         })
    {
        EXPECT_EQ(InfoOf(c.entries).GetJsonEncoding().GetStdString(), c.json);
    }
}

TEST(SecurityNotificationInfoTest, ReadingKeepsStringMembersAndRefusesEverythingElse)
{
    SecurityNotificationInfo info;
    info.SetJsonString(R"({"k":"v","n":1,"k":"w","o":{},"a":[]})");
    EXPECT_EQ(info.GetJsonEncoding(), R"({"k":"w"})");
    info.SetJsonString(R"({"z":"a\u0000b"})");
    EXPECT_EQ(info.GetInfo("z"), "a");
    for (const char* bad : {"[]", "\"s\"", "", "   ", "{\"a\":", "{} {}", "{\"a\":\"b\",}", "[[[[[[[[[[[["})
    {
        info = InfoOf({{"x", "y"}});
        info.SetJsonString(bad);
        EXPECT_EQ(info.GetJsonEncoding(), "{}") << bad;
    }
    EXPECT_THROW((void)info.GetInfo("missing"), std::out_of_range);
}

TEST(SecurityNotificationInfoTest, CopiesAreIndependent)
{
    SecurityNotificationInfo info = InfoOf({{"a", "1"}});
    SecurityNotificationInfo copy(info);
    copy.AddInfo("b", "2");
    info = info;
    EXPECT_EQ(info.GetJsonEncoding(), R"({"a":"1"})");
    EXPECT_EQ(copy.GetJsonEncoding(), R"({"a":"1","b":"2"})");
    SecurityNotificationInfo moved(std::move(copy));
    EXPECT_EQ(moved.GetInfo("b"), "2");
}

using SecurityNotificationPayloadTest = NmPayloadTest;

TEST_F(SecurityNotificationPayloadTest, ExamplesReproduce)
{
    std::vector<PayloadExample> examples;
    examples.push_back({Make<SecurityNotificationPayload>(String("Restarting Tolvane system!")),
        {"{4}", "1", "{}", "", "1", "Restarting Tolvane system!"}, "Restarting Tolvane system!"});
    examples.push_back({Make<SecurityNotificationPayload>(
                            String("Force on"), InfoOf({{"user", "admin"}}), String("LOG_AUTHPRIV")),
        {"{4}", "1", R"({"user":"admin"})", "LOG_AUTHPRIV", "1", "Force on"}, "Force on"});
    const std::string message600(600, 'm');
    examples.push_back({Make<SecurityNotificationPayload>(String(message600)),
        {"{4}{5}", "1", "{}", "", "2", std::string(511, 'm'), std::string(89, 'm')}, message600});
    const std::string message511(511, 'm');
    examples.push_back({Make<SecurityNotificationPayload>(String(message511)),
        {"{4}{5}", "1", "{}", "", "2", message511, ""}, message511});
    ExpectExamples(examples);
}

TEST_F(SecurityNotificationPayloadTest, ReadBackAsNotificationAndAsGenericPayload)
{
    const SecurityNotificationInfo info = InfoOf({{"objectname", "Arp"}, {"username", std::string(700, 'u')}});
    const SecurityNotificationPayload sent(String("User admin logged in"), info);
    const auto notification = Received(sent);
    const SecurityNotificationPayload received(notification);
    EXPECT_EQ(received.GetInfo().GetJsonEncoding(), info.GetJsonEncoding());
    EXPECT_EQ(received.GetMessage(), "User admin logged in");
    EXPECT_EQ(received.GetSyslogFacility(), "");
    EXPECT_EQ(received.ToString(), "User admin logged in");

    const Nm::GenericPayload generic(notification);
    const SecurityNotificationPayload fromGeneric(generic);
    EXPECT_EQ(fromGeneric.GetInfo().GetInfo("objectname"), "Arp");
    EXPECT_EQ(fromGeneric.GetMessage(), "User admin logged in");
    const SecurityNotificationPayload copy(fromGeneric);
    EXPECT_EQ(copy.GetMessage(), "User admin logged in");
}

// Pins the fault that a long info and message made the payload's text form
// fail (more than 50 fields), so that the notification logger lost it.
TEST_F(SecurityNotificationPayloadTest, LongInfoAndMessageStillBecomeText)
{
    const std::string message(20000, 'm');
    const SecurityNotificationPayload payload(
        String(message), InfoOf({{"details", std::string(8000, 'd')}}));
    ASSERT_GT(payload.GetAsRawPayloadType().size(), 51u);
    EXPECT_EQ(payload.ToString(), message);
}

// Pins the fault that a message longer than some 62,000 bytes made the
// construction fail and the notification was lost: it is cut and marked.
TEST_F(SecurityNotificationPayloadTest, HundredKilobyteMessageIsCutAndMarked)
{
    std::string message;
    while (message.size() < 100 * 1024)
    {
        message += "\xc3\xa4"; // two bytes a character: a cut could split one
    }
    const SecurityNotificationPayload payload(String(message), InfoOf({{"a", "b"}}));
    const std::string text = payload.ToString().GetStdString();
    ASSERT_LT(text.size(), message.size());
    EXPECT_GT(text.size(), 30000u);
    const std::string marker = PayloadText::CutMarker;
    ASSERT_EQ(text.substr(text.size() - marker.size()), marker);
    const std::string kept = text.substr(0, text.size() - marker.size());
    EXPECT_EQ(kept, message.substr(0, kept.size()));
    EXPECT_EQ(kept.size() % 2, 0u) << "cut inside a character";
    EXPECT_EQ(payload.GetMessage().GetStdString(), text);
    EXPECT_LT(payload.BuildFormatString().size(), 512u);
    const auto notification = Received(payload);
    EXPECT_EQ(SecurityNotificationPayload(notification).GetInfo().GetInfo("a"), "b");
}

TEST_F(SecurityNotificationPayloadTest, ReadingChecksCountsAgainstTheFields)
{
    const auto type = SecurityNotificationPayload::GetPayloadTypeId();
    const auto hugeCount =
        Received(type, {Field("{3}"), Field(std::uint32_t{4000000000u}), Field("{}"), Field(), Field(1u), Field("m")});
    EXPECT_EQ(MessageOf<Commons::InvalidOperationException>([&] { SecurityNotificationPayload{hugeCount}; }),
        "Payload: Cannot add field because the associated notification does not contain enough fields.");
    EXPECT_EQ(MessageOf<Commons::InvalidOperationException>(
                  [&] { SecurityNotificationPayload{Nm::GenericPayload(hugeCount)}; }),
        "Payload: Cannot add field because the associated notification does not contain enough fields.");
    const auto textCount = Received(type, {Field("{3}"), Field("1"), Field("{}"), Field(), Field(1u), Field("m")});
    EXPECT_EQ(MessageOf<Commons::InvalidCastException>([&] { SecurityNotificationPayload{textCount}; }),
        "Cannot copy value to argument: RscVariant contains data type String but arg is of type Uint32");
    const auto numberPiece =
        Received(type, {Field("{3}"), Field(1u), Field(std::int32_t{5}), Field(), Field(1u), Field("m")});
    EXPECT_EQ(MessageOf<Commons::InvalidCastException>([&] { SecurityNotificationPayload{numberPiece}; }),
        "Cannot convert to string: RscVariant is of type Int32");
    EXPECT_EQ(MessageOf<Commons::ArgumentException>(
                  [] { SecurityNotificationPayload(String("m"), SecurityNotificationInfo(), String(std::string(512, 'f'))); }),
        "Cannot copy string: argument string length 512 exceeds MaxStringSize 512");
}

// Pins the fault that security notifications carried session tokens in
// clear: they show a tag that is stable for a token and does not contain it.
using SessionTokenTagTest = NmPayloadTest;

TEST_F(SessionTokenTagTest, TagIsShortStableAndNotTheToken)
{
    const String tag = Security::SessionTokenTag(0x12345678u);
    EXPECT_EQ(tag.size(), 8u);
    EXPECT_EQ(tag, Security::SessionTokenTag(0x12345678u));
    EXPECT_NE(tag, Security::SessionTokenTag(0x12345679u));
    EXPECT_NE(tag.GetStdString(), "12345678");
    EXPECT_EQ(tag.GetStdString().find_first_not_of("0123456789abcdef"), std::string::npos);
}

} // namespace
} // namespace Kiv::System::NmPayload::Tests
