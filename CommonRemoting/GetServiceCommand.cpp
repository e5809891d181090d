#include "CommonRemoting/GetServiceCommand.hpp"
#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/BinaryWriter2.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingStreamBase.hpp"

#include <algorithm>
#include <cstring>

namespace CommonRemoting
{

bool GetServiceCommand::ProcessRequestInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    std::uint16_t length = reader.GetHeader() != nullptr ? reader.GetHeader()->dataLength : 0;
    if (length > NameCapacity - 1)
    {
        reader.Skip(length);
        writer.WriteError(false, "ZorlErrors", RemotingErrorCode::NameTooLong, "Service name too long");
        return false;
    }
    ReadName(reader, this->serviceName, length);
    return true;
}

bool GetServiceCommand::ProcessResponseInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    if (this->errorCode != 0)
    {
        writer.WriteError(false, "ZorlErrors", static_cast<std::uint32_t>(this->errorCode), nullptr);
        return false;
    }
    RemotingHeader response = MakeResponseHeader(reader, 1);
    response.serviceHandle = this->serviceHandle;
    writer.WriteConfirmation(response, false);
    return true;
}

bool GetServiceCommand::ProcessInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    RemotingHeader request =
        MakeRequestHeader(writer, RemotingCommand::GetService, static_cast<std::uint16_t>(NameLength(this->serviceName) + 1));
    request.Write(writer);
    WriteName(writer, this->serviceName);
    SendRequest(writer);
    RemotingHeader response = ReadResponseHeader(reader, "GetServiceCommand");
    if (response.command == static_cast<std::uint16_t>(RemotingCommand::Error))
    {
        this->errorCode = static_cast<int>(reader.SkipError(false));
        this->serviceHandle = 0;
        return false;
    }
    this->serviceHandle = response.serviceHandle;
    return true;
}

} // namespace CommonRemoting
