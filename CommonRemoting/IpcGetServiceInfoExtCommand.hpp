#pragma once

#include "CommonRemoting/RemotingCommandBase.hpp"

#include <cstdint>
#include <string>

namespace CommonRemoting
{

// Broker command: port, application and provider name of a service.
class IpcGetServiceInfoExtCommand : public RemotingCommandBase
{
public:
    std::uint16_t serviceProviderHandle = 0;
    char serviceName[NameCapacity] = {};
    std::string serviceProviderName;
    std::string applicationName;
    std::uint16_t port = 0;

protected:
    bool ProcessRequestInternal(BinaryReader2& reader, BinaryWriter2& writer) override;
    bool ProcessResponseInternal(BinaryReader2& reader, BinaryWriter2& writer) override;
    bool ProcessInternal(BinaryReader2& reader, BinaryWriter2& writer) override;
};

} // namespace CommonRemoting
