#include "CommonRemoting/IpcRegisterApplicationCommand.hpp"
#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/BinaryWriter2.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"

#include <algorithm>

namespace CommonRemoting
{

bool IpcRegisterApplicationCommand::ProcessRequestInternal(BinaryReader2& reader, BinaryWriter2&)
{
    SetName(this->applicationName, ReadBody(reader));
    this->port = static_cast<int>(reader.ReadUint16(true));
    return true;
}

bool IpcRegisterApplicationCommand::ProcessResponseInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    RemotingHeader response = MakeResponseHeader(reader, 73);
    response.dataLength = 1;
    writer.WriteConfirmation(response, false);
    writer.WriteUint8(this->registered ? 1 : 0, true);
    return true;
}

bool IpcRegisterApplicationCommand::ProcessInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    RequireName(writer, this->applicationName);
    RemotingHeader request = MakeRequestHeader(writer, RemotingCommand::IpcRegisterApplication,
        static_cast<std::uint16_t>(NameLength(this->applicationName) + 5));
    request.Write(writer);
    WriteBody(writer, this->applicationName);
    writer.WriteUint16(static_cast<std::uint16_t>(this->port), true);
    SendRequest(writer);
    ReadResponseHeader(reader, nullptr);
    this->registered = reader.ReadUint8(true) != 0;
    return true;
}

} // namespace CommonRemoting
