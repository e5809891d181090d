// The names of the socket result codes and modes, as the stream operators
// write and read them.
#include "Kiv/System/Commons/Net/PollMode.hpp"
#include "Kiv/System/Commons/Net/ShutdownMode.hpp"
#include "Kiv/System/Commons/Net/SocketError.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{

using namespace Kiv::System::Commons::Net;

template <class E>
struct Written
{
    E value;
    const char* text;
    bool named;
};

template <class E>
void ExpectWritten(const Written<E>& c)
{
    std::ostringstream out;
    out << c.value;
    EXPECT_EQ(c.text, out.str());
    EXPECT_EQ(!c.named, out.fail()) << c.text;
}

template <class E>
void ExpectRead(const char* text, E before, E expected, bool ok)
{
    std::istringstream in(text);
    E value = before;
    in >> value;
    EXPECT_EQ(ok, !in.fail()) << text;
    EXPECT_EQ(expected, value) << text;
}

TEST(SocketEnumerationTest, WritesNamesAndNumbers)
{
    const Written<SocketError> errors[] = {
        {SocketError::TimedOut, "TimedOut", true},
        {SocketError::Any, "Any", true},
        {SocketError::None, "None", true},
        {SocketError::WouldBlock, "WouldBlock", true},
        {SocketError::ConnectionReset, "ConnectionReset", true},
        {SocketError::ProtoType, "ProtoType", true},
        {SocketError::TryAgain, "TryAgain", true},
        {SocketError::Disconnecting, "Disconnecting", true},
        {static_cast<SocketError>(10049), "10049", false},
        {static_cast<SocketError>(-2), "-2", false},
    };
    for (const auto& c : errors)
    {
        ExpectWritten(c);
    }
    ExpectWritten(Written<PollMode>{PollMode::Accept, "Accept", true});
    ExpectWritten(Written<PollMode>{PollMode::None, "None", true});
    ExpectWritten(Written<PollMode>{static_cast<PollMode>(9), "9", false});
    ExpectWritten(Written<ShutdownMode>{ShutdownMode::ReadWrite, "ReadWrite", true});
    ExpectWritten(Written<ShutdownMode>{static_cast<ShutdownMode>(4), "4", false});
}

TEST(SocketEnumerationTest, ReadsExactNamesOnly)
{
    ExpectRead("TimedOut", SocketError::None, SocketError::TimedOut, true);
    ExpectRead("  NotInitialized rest", SocketError::None, SocketError::NotInitialized, true);
    ExpectRead("Timedout", SocketError::Any, SocketError::Any, false);
    ExpectRead("10060", SocketError::Any, SocketError::Any, false);
    ExpectRead("", SocketError::Any, SocketError::Any, false);
    ExpectRead("Connect", PollMode::None, PollMode::Connect, true);
    ExpectRead("read", PollMode::None, PollMode::None, false);
    ExpectRead("Write", ShutdownMode::None, ShutdownMode::Write, true);
    ExpectRead("Both", ShutdownMode::Read, ShutdownMode::Read, false);
}

} // namespace
