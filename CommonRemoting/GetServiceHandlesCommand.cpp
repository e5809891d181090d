#include "CommonRemoting/GetServiceHandlesCommand.hpp"
#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/BinaryWriter2.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingStreamBase.hpp"

#include <algorithm>
#include <cstring>

namespace CommonRemoting
{

bool GetServiceHandlesCommand::ProcessRequestInternal(BinaryReader2& reader, BinaryWriter2&)
{
    SetName(this->serviceProviderName, ReadBody(reader));
    SetName(this->serviceName, ReadBody(reader));
    return true;
}

bool GetServiceHandlesCommand::ProcessResponseInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    if (this->errorCode != 0)
    {
        writer.WriteError(false, "ZorlErrors", static_cast<std::uint32_t>(this->errorCode), nullptr);
        return false;
    }
    RemotingHeader response = MakeResponseHeader(reader, 16);
    response.serviceHandle = this->serviceHandle;
    response.serviceProviderHandle = this->serviceProviderHandle;
    writer.WriteConfirmation(response, false);
    return true;
}

bool GetServiceHandlesCommand::ProcessInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    RemotingHeader request = MakeRequestHeader(writer, RemotingCommand::GetServiceHandles,
        static_cast<std::uint16_t>(NameLength(this->serviceProviderName) + NameLength(this->serviceName) + 6));
    request.Write(writer);
    WriteBody(writer, this->serviceProviderName);
    WriteBody(writer, this->serviceName);
    SendRequest(writer);
    RemotingHeader response = ReadResponseHeader(reader, "GetServiceHandlesCommand");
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
