#include "CommonRemoting/IpcRegisterServiceProviderCommand.hpp"
#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/BinaryWriter2.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"

#include <algorithm>

namespace CommonRemoting
{

bool IpcRegisterServiceProviderCommand::ProcessRequestInternal(BinaryReader2& reader, BinaryWriter2&)
{
    SetName(this->serviceProviderName, ReadBody(reader));
    SetName(this->applicationName, ReadBody(reader));
    return true;
}

bool IpcRegisterServiceProviderCommand::ProcessResponseInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    RemotingHeader response = MakeResponseHeader(reader, 69);
    response.serviceProviderHandle = this->serviceProviderHandle;
    writer.WriteConfirmation(response, false);
    return true;
}

bool IpcRegisterServiceProviderCommand::ProcessInternal(BinaryReader2& reader, BinaryWriter2& writer)
{
    RequireName(writer, this->serviceProviderName);
    RequireName(writer, this->applicationName);
    RemotingHeader request = MakeRequestHeader(writer, RemotingCommand::IpcRegisterServiceProvider,
        static_cast<std::uint16_t>(NameLength(this->serviceProviderName) + NameLength(this->applicationName) + 6));
    request.Write(writer);
    WriteBody(writer, this->serviceProviderName);
    WriteBody(writer, this->applicationName);
    SendRequest(writer);
    RemotingHeader response = ReadResponseHeader(reader, nullptr);
    this->serviceProviderHandle = response.serviceProviderHandle;
    return true;
}

} // namespace CommonRemoting
