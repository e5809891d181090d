#include "CommonRemoting/IpcGetServiceInfoCommand.hpp"
#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/BinaryWriter2.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"


namespace CommonRemoting
{

bool IpcGetServiceInfoCommand::ProcessRequestInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    const RemotingHeader* request = reader.GetHeader();
    this->serviceProviderHandle = request != nullptr ? request->serviceProviderHandle : 0;
    std::uint16_t length = request != nullptr ? request->dataLength : 0;
    if (length > NameCapacity - 1)
    {
        reader.Skip(length);
        writer.WriteError(false, "ZorlErrors", RemotingErrorCode::NameTooLong, "Service name too long");
        return false;
    }
    ReadName(reader, this->serviceName, length);
    return true;
}

bool IpcGetServiceInfoCommand::ProcessResponseInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    std::uint16_t length = NameLength(this->applicationName);
    RemotingHeader response = MakeResponseHeader(reader, 67);
    response.dataLength = static_cast<std::uint16_t>(length + 3);
    writer.WriteConfirmation(response, false);
    writer.WriteUint16(this->port, true);
    writer.Write(this->applicationName.data(), length);
    std::uint8_t nul = 0;
    writer.Write(&nul, 1);
    return true;
}

bool IpcGetServiceInfoCommand::ProcessInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    RequireName(writer, this->serviceName);
    RemotingHeader request = MakeRequestHeader(
        writer, RemotingCommand::IpcGetServiceInfo, static_cast<std::uint16_t>(NameLength(this->serviceName) + 1));
    request.serviceProviderHandle = this->serviceProviderHandle;
    request.Write(writer);
    WriteName(writer, this->serviceName);
    SendRequest(writer);
    RemotingHeader response = ReadResponseHeader(reader, nullptr);
    // A response too short for its port is dropped whole instead of read past.
    if (response.dataLength < 2)
    {
        reader.Skip(response.dataLength);
        this->port = 0;
        this->applicationName.clear();
        return false;
    }
    this->port = static_cast<std::uint16_t>(reader.ReadUint16(true));
    std::int32_t nameLength = static_cast<std::int32_t>(response.dataLength) - 2;
    if (nameLength > static_cast<std::int32_t>(NameCapacity - 1))
    {
        reader.Skip(nameLength);
        return false;
    }
    char name[NameCapacity];
    ReadName(reader, name, static_cast<std::uint32_t>(nameLength));
    this->applicationName = name;
    return true;
}

} // namespace CommonRemoting
