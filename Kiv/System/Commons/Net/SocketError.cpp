#include "Kiv/System/Commons/Net/SocketError.hpp"

namespace Kiv::System::Commons::Net
{

const Kiv::EnumDictionary<SocketError>& GetEnumDictionary(SocketError)
{
    static const Kiv::EnumDictionary<SocketError> dictionary(
        "", {
                {SocketError::Any, "Any"},
                {SocketError::None, "None"},
                {SocketError::Interrupted, "Interrupted"},
                {SocketError::InvalidArgument, "InvalidArgument"},
                {SocketError::TooManyOpenSockets, "TooManyOpenSockets"},
                {SocketError::WouldBlock, "WouldBlock"},
                {SocketError::InProgress, "InProgress"},
                {SocketError::AlreadyInProgress, "AlreadyInProgress"},
                {SocketError::NotSocket, "NotSocket"},
                {SocketError::DestinationAddressRequired, "DestinationAddressRequired"},
                {SocketError::MessageSize, "MessageSize"},
                {SocketError::ProtoType, "ProtoType"},
                {SocketError::ProtocolOption, "ProtocolOption"},
                {SocketError::ProtocolNotSupported, "ProtocolNotSupported"},
                {SocketError::SocketNotSupported, "SocketNotSupported"},
                {SocketError::OperationNotSupported, "OperationNotSupported"},
                {SocketError::ProtocolFamilyNotSupported, "ProtocolFamilyNotSupported"},
                {SocketError::AddressFamilyNotSupported, "AddressFamilyNotSupported"},
                {SocketError::AddressAlreadyInUse, "AddressAlreadyInUse"},
                {SocketError::NetworkDown, "NetworkDown"},
                {SocketError::NetworkUnreachable, "NetworkUnreachable"},
                {SocketError::NetworkReset, "NetworkReset"},
                {SocketError::ConnectionAborted, "ConnectionAborted"},
                {SocketError::ConnectionReset, "ConnectionReset"},
                {SocketError::NoBufferSpaceAvailable, "NoBufferSpaceAvailable"},
                {SocketError::IsConnected, "IsConnected"},
                {SocketError::NotConnected, "NotConnected"},
                {SocketError::Shutdown, "Shutdown"},
                {SocketError::TimedOut, "TimedOut"},
                {SocketError::ConnectionRefused, "ConnectionRefused"},
                {SocketError::HostDown, "HostDown"},
                {SocketError::HostUnreachable, "HostUnreachable"},
                {SocketError::ProcessLimit, "ProcessLimit"},
                {SocketError::SystemNotReady, "SystemNotReady"},
                {SocketError::VersionNotSupported, "VersionNotSupported"},
                {SocketError::NotInitialized, "NotInitialized"},
                {SocketError::Disconnecting, "Disconnecting"},
                {SocketError::HostNotFound, "HostNotFound"},
                {SocketError::TryAgain, "TryAgain"},
            });
    return dictionary;
}

std::ostream& operator<<(std::ostream& os, SocketError value)
{
    return Kiv::WriteEnumString(os, value);
}

std::istream& operator>>(std::istream& is, SocketError& value)
{
    return Kiv::ReadEnumString(is, value);
}

} // namespace Kiv::System::Commons::Net
