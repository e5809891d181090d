#include "CommonRemoting/ConnectCommand.hpp"
#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/BinaryWriter2.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingStreamBase.hpp"

#include <algorithm>
#include <cstring>

namespace CommonRemoting
{

bool ConnectCommand::ProcessRequestInternal(BinaryReader2& reader, BinaryWriter2&)
{
    std::uint16_t flags = reader.GetHeader() != nullptr ? reader.GetHeader()->versionAndFlags : 0;
    this->dataTagging = (flags & RemotingHeader::DataTaggingFlag) != 0;
    this->datagramming = (flags & RemotingHeader::DatagrammingFlag) != 0;
    this->version = flags & RemotingHeader::VersionMask;
    return true;
}

bool ConnectCommand::ProcessResponseInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    RemotingHeader response = MakeResponseHeader(reader, static_cast<std::uint16_t>(RemotingCommand::Connect) + 1);
    // Datagramming is never granted in the answer.
    response.versionAndFlags = static_cast<std::uint16_t>(
        response.GetVersion() | (this->dataTagging ? RemotingHeader::DataTaggingFlag : 0));
    writer.WriteConfirmation(response, false);
    return true;
}

bool ConnectCommand::ProcessInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    RemotingHeader request = MakeRequestHeader(writer, RemotingCommand::Connect, 0);
    request.versionAndFlags = static_cast<std::uint16_t>(request.GetVersion() |
        (this->datagramming ? RemotingHeader::DatagrammingFlag : 0) |
        (this->dataTagging ? RemotingHeader::DataTaggingFlag : 0));
    request.Write(writer);
    SendRequest(writer);
    RemotingHeader response = ReadResponseHeader(reader, "ConnectCommand");
    if (response.command == static_cast<std::uint16_t>(RemotingCommand::Error))
    {
        this->errorCode = static_cast<int>(reader.SkipError(false));
        return false;
    }
    this->dataTagging = (response.versionAndFlags & RemotingHeader::DataTaggingFlag) != 0;
    this->datagramming = (response.versionAndFlags & RemotingHeader::DatagrammingFlag) != 0;
    this->version = response.GetVersion();
    return true;
}

} // namespace CommonRemoting
