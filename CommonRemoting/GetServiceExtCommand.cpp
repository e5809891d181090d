#include "CommonRemoting/GetServiceExtCommand.hpp"
#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/BinaryWriter2.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingStreamBase.hpp"

#include <cstring>

namespace CommonRemoting
{

bool GetServiceExtCommand::ProcessRequestInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    std::int32_t length = reader.GetHeader() != nullptr ? reader.GetHeader()->dataLength : 0;
    // The handle is read only when the request holds it: a shorter one would
    // otherwise read into the next request.
    if (length < 2)
    {
        reader.Skip(length);
        writer.WriteError(false, "ZorlErrors", RemotingErrorCode::NameTooLong, "service name too long");
        return false;
    }
    this->serviceProviderHandle = static_cast<std::uint16_t>(reader.ReadUint16(true));
    std::int32_t nameLength = length - 2;
    if (nameLength > static_cast<std::int32_t>(NameCapacity - 1))
    {
        reader.Skip(nameLength);
        writer.WriteError(false, "ZorlErrors", RemotingErrorCode::NameTooLong, "service name too long");
        return false;
    }
    ReadName(reader, this->serviceName, static_cast<std::uint32_t>(nameLength));
    return true;
}

bool GetServiceExtCommand::ProcessResponseInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    if (this->errorCode != 0)
    {
        writer.WriteError(false, "ZorlErrors", static_cast<std::uint32_t>(this->errorCode), nullptr);
        return false;
    }
    RemotingHeader response = MakeResponseHeader(reader, 12);
    response.serviceHandle = this->serviceHandle;
    response.serviceProviderHandle = this->serviceProviderHandle;
    writer.WriteConfirmation(response, false);
    return true;
}

bool GetServiceExtCommand::ProcessInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    RemotingHeader request = MakeRequestHeader(
        writer, RemotingCommand::GetServiceExt, static_cast<std::uint16_t>(NameLength(this->serviceName) + 3));
    request.Write(writer);
    writer.WriteUint16(this->serviceProviderHandle, true);
    WriteName(writer, this->serviceName);
    SendRequest(writer);
    RemotingHeader response = ReadResponseHeader(reader, "GetServiceExtCommand");
    if (response.command == static_cast<std::uint16_t>(RemotingCommand::Error))
    {
        this->errorCode = static_cast<int>(reader.SkipError(false));
        this->serviceHandle = 0;
        return false;
    }
    this->serviceHandle = response.serviceHandle;
    this->serviceProviderHandle = response.serviceProviderHandle;
    return true;
}

} // namespace CommonRemoting
