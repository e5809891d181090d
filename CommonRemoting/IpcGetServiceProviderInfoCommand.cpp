#include "CommonRemoting/IpcGetServiceProviderInfoCommand.hpp"
#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/BinaryWriter2.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"

#include <algorithm>

namespace CommonRemoting
{

bool IpcGetServiceProviderInfoCommand::ProcessRequestInternal(BinaryReader2& reader, BinaryWriter2&)
{
    SetName(this->serviceProviderName, ReadBody(reader));
    SetName(this->applicationName, ReadBody(reader));
    return true;
}

bool IpcGetServiceProviderInfoCommand::ProcessResponseInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    RemotingHeader response = MakeResponseHeader(reader, 65);
    response.dataLength = 2;
    writer.WriteConfirmation(response, false);
    writer.WriteUint16(this->serviceProviderHandle, true);
    return true;
}

bool IpcGetServiceProviderInfoCommand::ProcessInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    RequireName(writer, this->serviceProviderName);
    RemotingHeader request = MakeRequestHeader(writer, RemotingCommand::IpcGetServiceProviderInfo,
        static_cast<std::uint16_t>(NameLength(this->serviceProviderName) + NameLength(this->applicationName) + 6));
    request.Write(writer);
    WriteBody(writer, this->serviceProviderName);
    WriteBody(writer, this->applicationName);
    SendRequest(writer);
    ReadResponseHeader(reader, nullptr);
    this->serviceProviderHandle = static_cast<std::uint16_t>(reader.ReadUint16(true));
    return true;
}

} // namespace CommonRemoting
