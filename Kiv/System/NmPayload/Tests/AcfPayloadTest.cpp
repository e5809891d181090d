#include "Kiv/System/NmPayload/Acf/SystemManagerStatePayload.hpp"
#include "Kiv/System/NmPayload/Acf/SystemStartupPayload.hpp"
#include "Kiv/System/NmPayload/Tests/NmPayloadTestSupport.hpp"

#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidCastException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/Tests/ExceptionCapture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace Kiv::System::NmPayload::Tests
{
namespace
{

using Acf::SystemManagerState;
using Acf::SystemManagerStatePayload;
using Acf::SystemStartupPayload;
using Kiv::System::Commons::Tests::MessageOf;

using AcfPayloadTest = NmPayloadTest;

TEST_F(AcfPayloadTest, ExamplesReproduce)
{
    std::vector<PayloadExample> examples;
    examples.push_back({Make<SystemManagerStatePayload>(SystemManagerState::Running, false, false),
        {"SystemManager state changed: {}, error={}, warning={}", "Running", "false", "false"},
        "SystemManager state changed: Running, error=false, warning=false"});
    examples.push_back({Make<SystemManagerStatePayload>(std::make_tuple(SystemManagerState::Stop, true, false)),
        {"SystemManager state changed: {}, error={}, warning={}", "Stop", "true", "false"},
        "SystemManager state changed: Stop, error=true, warning=false"});
    examples.push_back({Make<SystemStartupPayload>(BasicVersion(1, 2, 3, 4)),
        {"System starting up. Firmware version {}", "1.2.3.4"}, "System starting up. Firmware version 1.2.3.4"});
    ExpectExamples(examples);
}

TEST_F(AcfPayloadTest, ReadBackFromANotification)
{
    const SystemManagerStatePayload sent(SystemManagerState::Stop, true, false);
    const auto notification = Received(sent);
    const SystemManagerStatePayload received(notification);
    EXPECT_EQ(received.GetState(), SystemManagerState::Stop);
    EXPECT_TRUE(received.GetError());
    EXPECT_FALSE(received.GetWarning());
    EXPECT_EQ(received.GetName(), "Kiv::System::NmPayload::Acf::SystemManagerStatePayload");
    EXPECT_EQ(received.GetAsRawPayloadType().size(), 4u);

    const SystemStartupPayload startup(BasicVersion(2, 0, 1, 7));
    const auto startupNotification = Received(startup);
    EXPECT_EQ(SystemStartupPayload(startupNotification).GetVersion(), BasicVersion(2, 0, 1, 7));
    EXPECT_EQ(startup.GetAsRawPayloadType().size(), 2u);
}

TEST_F(AcfPayloadTest, GettersCheckTheStoredTypes)
{
    using Field = Nm::Notification::Field;
    const auto type = SystemManagerStatePayload::GetPayloadTypeId();
    const auto emptyError = Received(type, {Field("f"), Field("Stop"), Field(), Field(true)});
    EXPECT_FALSE(SystemManagerStatePayload(emptyError).GetError());
    EXPECT_EQ(SystemManagerStatePayload(emptyError).GetState(), SystemManagerState::Stop);

    const auto intError = Received(type, {Field("f"), Field("Halt"), Field(std::int32_t{1}), Field(true)});
    EXPECT_EQ(MessageOf<Commons::InvalidCastException>([&] { (void)SystemManagerStatePayload(intError).GetError(); }),
        "Cannot copy value to argument: RscVariant contains data type Int32 but arg is of type Bool");
    EXPECT_EQ(MessageOf<Kiv::Exception>([&] { (void)SystemManagerStatePayload(intError).GetState(); }),
        "Invalid string for Enum 'Kiv::Enum<Kiv::System::NmPayload::Acf::SystemManagerState>' occurs: Halt");
    const auto emptyState = Received(type, {Field("f"), Field(), Field(true), Field(true)});
    EXPECT_EQ(MessageOf<Kiv::Exception>([&] { (void)SystemManagerStatePayload(emptyState).GetState(); }),
        "Invalid string for Enum 'Kiv::Enum<Kiv::System::NmPayload::Acf::SystemManagerState>' occurs: ");
    // A text field read as a number names the type 19 "String".
    const auto textWarning = Received(type, {Field("f"), Field("Stop"), Field(true), Field("x")});
    EXPECT_EQ(MessageOf<Commons::InvalidCastException>([&] { (void)SystemManagerStatePayload(textWarning).GetWarning(); }),
        "Cannot copy value to argument: RscVariant contains data type String but arg is of type Bool");

    const auto badVersion = Received(SystemStartupPayload::GetPayloadTypeId(), {Field("f"), Field("1.x")});
    EXPECT_EQ(MessageOf<Kiv::Exception>([&] { (void)SystemStartupPayload(badVersion).GetVersion(); }),
        "Invalid format of version string: 1.x");
}

TEST_F(AcfPayloadTest, RefusedConstructions)
{
    EXPECT_EQ(MessageOf<Kiv::Exception>(
                  [] { SystemManagerStatePayload(static_cast<SystemManagerState>(7), false, false); }),
        "Invalid value for Enum 'Kiv::Enum<Kiv::System::NmPayload::Acf::SystemManagerState>' occurs: 7");

    const SystemManagerStatePayload state(SystemManagerState::Ready, false, false);
    const auto stateNotification = Received(state);
    EXPECT_EQ(MessageOf<Commons::ArgumentException>([&] { SystemStartupPayload{stateNotification}; }),
        "Creating payload object with invalid type parameter 'Kiv::System::NmPayload::Acf::SystemStartupPayload': "
        "The notification 'Test.NmPayload' uses PayloadType "
        "'Kiv::System::NmPayload::Acf::SystemManagerStatePayload'");

    using Field = Nm::Notification::Field;
    const auto shortNotification =
        Received(SystemManagerStatePayload::GetPayloadTypeId(), {Field("f"), Field("Stop")});
    EXPECT_EQ(MessageOf<Commons::InvalidOperationException>([&] { SystemManagerStatePayload{shortNotification}; }),
        "Payload: Cannot add field because the associated notification does not contain enough fields.");

    SystemManagerStatePayload received(stateNotification);
    EXPECT_EQ(MessageOf<Commons::InvalidOperationException>([&] { received.SetFormatString("x"); }),
        "Cannot change a payload object referencing to an notification.");
}

TEST_F(AcfPayloadTest, FormatStringsUpTo511Bytes)
{
    SystemManagerStatePayload payload(SystemManagerState::Ready, false, false);
    payload.SetFormatString(String(std::string(511, 'a')));
    EXPECT_EQ(MessageOf<Commons::ArgumentException>([&] { payload.SetFormatString(String(std::string(512, 'a'))); }),
        "Cannot copy string: argument string length 512 exceeds MaxStringSize 512");
}

} // namespace
} // namespace Kiv::System::NmPayload::Tests
