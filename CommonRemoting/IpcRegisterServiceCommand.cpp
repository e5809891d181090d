#include "CommonRemoting/IpcRegisterServiceCommand.hpp"
#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/BinaryWriter2.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"

#include <algorithm>

namespace CommonRemoting
{

bool IpcRegisterServiceCommand::ProcessRequestInternal(BinaryReader2& reader, BinaryWriter2&)
{
    SetName(this->serviceProviderName, ReadBody(reader));
    SetName(this->serviceName, ReadBody(reader));
    SetName(this->applicationName, ReadBody(reader));
    return true;
}

bool IpcRegisterServiceCommand::ProcessResponseInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    RemotingHeader response = MakeResponseHeader(reader, 71);
    response.dataLength = 1;
    writer.WriteConfirmation(response, false);
    writer.WriteUint8(this->registered ? 1 : 0, true);
    return true;
}

bool IpcRegisterServiceCommand::ProcessInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    RemotingHeader request = MakeRequestHeader(writer, RemotingCommand::IpcRegisterService,
        static_cast<std::uint16_t>(NameLength(this->serviceProviderName) + NameLength(this->serviceName) +
                                   NameLength(this->applicationName) + 9));
    request.Write(writer);
    WriteBody(writer, this->serviceProviderName);
    WriteBody(writer, this->serviceName);
    WriteBody(writer, this->applicationName);
    SendRequest(writer);
    ReadResponseHeader(reader, nullptr);
    this->registered = reader.ReadUint8(true) != 0;
    return true;
}

} // namespace CommonRemoting
