#include "CommonRemoting/Tests/RemotingLogTestBase.hpp"
#include "Kiv/System/Rsc/Services/RscCodec.hpp"
#include "Kiv/System/Rsc/Services/RscReadEnumerator.hpp"
#include "Kiv/System/Rsc/Services/RscWriteEnumerator.hpp"
#include "Kiv/System/Rsc/Tests/RscTestStruct.hpp"
#include "Kiv/System/Rsc/Tests/RscWireTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Kiv::System::Rsc::Services;
using namespace Kiv::System::Rsc::Services::Tests;

namespace
{
class RscLoggingTest : public CommonRemoting::Tests::RemotingLogTestBase
{
protected:
    bool Logged(const std::string& message) const
    {
        for (const auto& entry : this->recorder->GetEntries())
        {
            if (entry.message == message)
            {
                return true;
            }
        }
        return false;
    }
};

const WireSettings tagged{true, 4, false};
} // namespace

TEST_F(RscLoggingTest, StructFieldCountMismatchIsLoggedBeforeTheAbort)
{
    WireReader reader(Bytes{0x12, 0x03, 0x00}, tagged);
    EXPECT_EQ(AbortCodeOf([&] { reader.Get().Read<TestPoint>(); }), 0x40000007u);
    const auto messages = RemotingMessages();
    EXPECT_NE(
        std::find(messages.begin(), messages.end(), "Protocol violation: expected field count '2' but received '3'"),
        messages.end());
}

TEST_F(RscLoggingTest, WrongTagIsLogged)
{
    WireReader reader(Bytes{0x09, 0, 0, 0, 0}, tagged);
    EXPECT_EQ(AbortCodeOf([&] { reader.Get().Read<std::int32_t>(); }), 0x40000007u);
    const auto messages = RemotingMessages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Protocol violation: expected tag '8' but received tag '9'"),
        messages.end());
}

TEST_F(RscLoggingTest, EnumeratorsDroppedWithoutTheirEndAreLogged)
{
    {
        WireWriter wire(tagged);
        RscWriteEnumerator<std::int32_t> writer(wire.Remoting(), RscEnumeratorMode::Standard);
        writer.BeginWrite();
    }
    {
        WireReader wire(Bytes{0x23, 0x00}, tagged);
        RscReadEnumerator<std::int32_t> reader(wire.Remoting(), RscEnumeratorMode::Standard);
        reader.BeginRead();
    }
    EXPECT_TRUE(Logged("Rsc Enumerating was not ended properly, call EndWrite() method when writing was finished."));
    EXPECT_TRUE(Logged("Rsc Enumerating was not ended properly, call EndRead() method when reading was finished."));
}
