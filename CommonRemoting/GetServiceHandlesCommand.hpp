#pragma once

#include "CommonRemoting/RemotingCommandBase.hpp"

#include <cstdint>
#include <string>

namespace CommonRemoting
{

// GetServiceHandles: provider and service names to both handles.
class GetServiceHandlesCommand : public RemotingCommandBase
{
public:
    char serviceProviderName[NameCapacity] = {};
    char serviceName[NameCapacity] = {};
    std::uint16_t serviceProviderHandle = 0;
    std::uint16_t serviceHandle = 0;
    int errorCode = 0;

protected:
    bool ProcessRequestInternal(BinaryReader2& reader, BinaryWriter2& writer) override;
    bool ProcessResponseInternal(BinaryReader2& reader, BinaryWriter2& writer) override;
    bool ProcessInternal(BinaryReader2& reader, BinaryWriter2& writer) override;
};

} // namespace CommonRemoting
