#pragma once

#include "CommonRemoting/RemotingCommandBase.hpp"

#include <cstdint>
#include <string>

namespace CommonRemoting
{

// Disconnect: no data either way.
class DisconnectCommand : public RemotingCommandBase
{
public:


protected:
    bool ProcessRequestInternal(BinaryReader2& reader, BinaryWriter2& writer) override;
    bool ProcessResponseInternal(BinaryReader2& reader, BinaryWriter2& writer) override;
    bool ProcessInternal(BinaryReader2& reader, BinaryWriter2& writer) override;
};

} // namespace CommonRemoting
