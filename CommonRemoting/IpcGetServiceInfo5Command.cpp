#include "CommonRemoting/IpcGetServiceInfo5Command.hpp"
#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/BinaryWriter2.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"

#include <algorithm>

namespace CommonRemoting
{

bool IpcGetServiceInfo5Command::ProcessRequestInternal(BinaryReader2& reader, BinaryWriter2&)
{
    SetName(this->serviceProviderName, ReadBody(reader));
    SetName(this->serviceName, ReadBody(reader));
    return true;
}

bool IpcGetServiceInfo5Command::ProcessResponseInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    RemotingHeader response = MakeResponseHeader(reader, 75);
    response.dataLength = static_cast<std::uint16_t>(NameLength(this->applicationName) + 5);
    writer.WriteConfirmation(response, false);
    writer.WriteUint16(this->port, true);
    WriteBody(writer, this->applicationName);
    return true;
}

bool IpcGetServiceInfo5Command::ProcessInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    RemotingHeader request = MakeRequestHeader(writer, RemotingCommand::IpcGetServiceInfo5,
        static_cast<std::uint16_t>(NameLength(this->serviceProviderName) + NameLength(this->serviceName) + 6));
    request.Write(writer);
    WriteBody(writer, this->serviceProviderName);
    WriteBody(writer, this->serviceName);
    SendRequest(writer);
    ReadResponseHeader(reader, nullptr);
    this->port = static_cast<std::uint16_t>(reader.ReadUint16(true));
    this->applicationName = ReadBody(reader);
    return true;
}

} // namespace CommonRemoting
