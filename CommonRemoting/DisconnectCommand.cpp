#include "CommonRemoting/DisconnectCommand.hpp"
#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/BinaryWriter2.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingStreamBase.hpp"

#include <algorithm>
#include <cstring>

namespace CommonRemoting
{

bool DisconnectCommand::ProcessRequestInternal(BinaryReader2&, BinaryWriter2&)
{
    return true;
}

bool DisconnectCommand::ProcessResponseInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    RemotingHeader response = MakeResponseHeader(reader, 10);
    writer.WriteConfirmation(response, false);
    return true;
}

bool DisconnectCommand::ProcessInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    RemotingHeader request = MakeRequestHeader(writer, RemotingCommand::Disconnect, 0);
    request.Write(writer);
    SendRequest(writer);
    RemotingHeader response = ReadResponseHeader(reader, "DisconnectCommand");
    if (response.command == static_cast<std::uint16_t>(RemotingCommand::Error))
    {
        reader.SkipError(false);
        return false;
    }
    return true;
}

} // namespace CommonRemoting
