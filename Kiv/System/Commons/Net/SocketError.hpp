#pragma once

#include "Kiv/EnumDictionary.hpp"

#include <cstdint>
#include <istream>
#include <ostream>

namespace Kiv::System::Commons::Net
{

// The result codes of all sockets, local, plain and TLS: 0 for success, the
// classic Windows Sockets number of a failure as the operating-system layer
// reports it, and -1 for a failure without a number. The layer also reports
// 10049 for an address that is not available; that code has no name here and
// is written as its number.
enum class SocketError : std::int32_t
{
    Any = -1,
    None = 0,
    Interrupted = 10004,
    InvalidArgument = 10022,
    TooManyOpenSockets = 10024,
    WouldBlock = 10035,
    InProgress = 10036,
    AlreadyInProgress = 10037,
    NotSocket = 10038,
    DestinationAddressRequired = 10039,
    MessageSize = 10040,
    ProtoType = 10041,
    ProtocolOption = 10042,
    ProtocolNotSupported = 10043,
    SocketNotSupported = 10044,
    OperationNotSupported = 10045,
    ProtocolFamilyNotSupported = 10046,
    AddressFamilyNotSupported = 10047,
    AddressAlreadyInUse = 10048,
    NetworkDown = 10050,
    NetworkUnreachable = 10051,
    NetworkReset = 10052,
    ConnectionAborted = 10053,
    ConnectionReset = 10054,
    NoBufferSpaceAvailable = 10055,
    IsConnected = 10056,
    NotConnected = 10057,
    Shutdown = 10058,
    TimedOut = 10060,
    ConnectionRefused = 10061,
    HostDown = 10064,
    HostUnreachable = 10065,
    ProcessLimit = 10067,
    SystemNotReady = 10091,
    VersionNotSupported = 10092,
    NotInitialized = 10093,
    Disconnecting = 10101,
    HostNotFound = 11001,
    TryAgain = 11002
};

const Kiv::EnumDictionary<SocketError>& GetEnumDictionary(SocketError);

// Writes the name; a code without one is written as its number and sets failbit.
std::ostream& operator<<(std::ostream& os, SocketError value);
// Reads one word and takes the code of that exact name (case-sensitive);
// another word sets failbit and leaves the value unchanged.
std::istream& operator>>(std::istream& is, SocketError& value);

} // namespace Kiv::System::Commons::Net
