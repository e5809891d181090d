#pragma once

#include "CommonRemoting/RemotingCommandBase.hpp"

#include <cstdint>
#include <string>

namespace CommonRemoting
{

// GetServiceExt: a provider handle and a service name to both handles.
class GetServiceExtCommand : public RemotingCommandBase
{
public:
    std::uint16_t serviceProviderHandle = 0;
    char serviceName[NameCapacity] = {};
    std::uint16_t serviceHandle = 0;
    int errorCode = 0;

protected:
    bool ProcessRequestInternal(BinaryReader2& reader, BinaryWriter2& writer) override;
    bool ProcessResponseInternal(BinaryReader2& reader, BinaryWriter2& writer) override;
    bool ProcessInternal(BinaryReader2& reader, BinaryWriter2& writer) override;
};

} // namespace CommonRemoting
