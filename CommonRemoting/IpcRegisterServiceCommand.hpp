#pragma once

#include "CommonRemoting/RemotingCommandBase.hpp"

#include <cstdint>
#include <string>

namespace CommonRemoting
{

// Broker command: registers a service of a provider of an application.
class IpcRegisterServiceCommand : public RemotingCommandBase
{
public:
    char serviceProviderName[NameCapacity] = {};
    char serviceName[NameCapacity] = {};
    char applicationName[NameCapacity] = {};
    bool registered = false;

protected:
    bool ProcessRequestInternal(BinaryReader2& reader, BinaryWriter2& writer) override;
    bool ProcessResponseInternal(BinaryReader2& reader, BinaryWriter2& writer) override;
    bool ProcessInternal(BinaryReader2& reader, BinaryWriter2& writer) override;
};

} // namespace CommonRemoting
