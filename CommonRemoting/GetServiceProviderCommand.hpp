#pragma once

#include "CommonRemoting/RemotingCommandBase.hpp"

#include <cstdint>
#include <string>

namespace CommonRemoting
{

// GetServiceProvider: a provider name to its handle.
class GetServiceProviderCommand : public RemotingCommandBase
{
public:
    char serviceProviderName[NameCapacity] = {};
    std::uint16_t serviceProviderHandle = 0;

protected:
    bool ProcessRequestInternal(BinaryReader2& reader, BinaryWriter2& writer) override;
    bool ProcessResponseInternal(BinaryReader2& reader, BinaryWriter2& writer) override;
    bool ProcessInternal(BinaryReader2& reader, BinaryWriter2& writer) override;
};

} // namespace CommonRemoting
