#include "CommonRemoting/GetServiceProviderCommand.hpp"
#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/BinaryWriter2.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"
#include "CommonRemoting/RemotingStreamBase.hpp"

#include <algorithm>
#include <cstring>

namespace CommonRemoting
{

bool GetServiceProviderCommand::ProcessRequestInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    std::uint16_t length = reader.GetHeader() != nullptr ? reader.GetHeader()->dataLength : 0;
    if (length > NameCapacity - 1)
    {
        reader.Skip(length);
        writer.WriteError(false, "ZorlErrors", RemotingErrorCode::NameTooLong, "ServiceProvider name too long");
        return false;
    }
    ReadName(reader, this->serviceProviderName, length);
    return true;
}

bool GetServiceProviderCommand::ProcessResponseInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    RemotingHeader response = MakeResponseHeader(reader, 14);
    response.serviceHandle = this->serviceProviderHandle;
    writer.WriteConfirmation(response, false);
    return true;
}

bool GetServiceProviderCommand::ProcessInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    RequireName(writer, this->serviceProviderName);
    RemotingHeader request = MakeRequestHeader(writer, RemotingCommand::GetServiceProvider,
        static_cast<std::uint16_t>(NameLength(this->serviceProviderName) + 1));
    request.Write(writer);
    WriteName(writer, this->serviceProviderName);
    SendRequest(writer);
    RemotingHeader response = ReadResponseHeader(reader, nullptr);
    this->serviceProviderHandle = response.serviceHandle;
    return true;
}

} // namespace CommonRemoting
