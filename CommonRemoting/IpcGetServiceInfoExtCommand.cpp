#include "CommonRemoting/IpcGetServiceInfoExtCommand.hpp"
#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/BinaryWriter2.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"

#include <algorithm>

namespace CommonRemoting
{

bool IpcGetServiceInfoExtCommand::ProcessRequestInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    const RemotingHeader* request = reader.GetHeader();
    this->serviceProviderHandle = request != nullptr ? request->serviceProviderHandle : 0;
    std::int32_t nameLength = (request != nullptr ? request->dataLength : 0) - 2;
    if (nameLength < 0 || nameLength > static_cast<std::int32_t>(NameCapacity - 1))
    {
        reader.Skip(request != nullptr ? request->dataLength : 0);
        writer.WriteError(false, "ZorlErrors", RemotingErrorCode::NameTooLong, "Service name too long");
        return false;
    }
    SetName(this->serviceName, ReadBody(reader));
    return true;
}

bool IpcGetServiceInfoExtCommand::ProcessResponseInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    RemotingHeader response = MakeResponseHeader(reader, 77);
    response.dataLength = static_cast<std::uint16_t>(
        NameLength(this->applicationName) + NameLength(this->serviceProviderName) + 8);
    writer.WriteConfirmation(response, false);
    writer.WriteUint16(this->port, true);
    WriteBody(writer, this->applicationName);
    WriteBody(writer, this->serviceProviderName);
    return true;
}

bool IpcGetServiceInfoExtCommand::ProcessInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    RequireName(writer, this->serviceName);
    RemotingHeader request = MakeRequestHeader(
        writer, RemotingCommand::IpcGetServiceInfoExt, static_cast<std::uint16_t>(NameLength(this->serviceName) + 3));
    request.serviceProviderHandle = this->serviceProviderHandle;
    request.Write(writer);
    WriteBody(writer, this->serviceName);
    SendRequest(writer);
    ReadResponseHeader(reader, nullptr);
    this->port = static_cast<std::uint16_t>(reader.ReadUint16(true));
    this->applicationName = ReadBody(reader);
    this->serviceProviderName = ReadBody(reader);
    return true;
}

} // namespace CommonRemoting
