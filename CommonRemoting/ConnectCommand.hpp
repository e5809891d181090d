#pragma once

#include "CommonRemoting/RemotingCommandBase.hpp"

#include <cstdint>
#include <string>

namespace CommonRemoting
{

// Connect: negotiates data tagging and datagramming (bits 14 and 15 of the
// version word) and the protocol version.
class ConnectCommand : public RemotingCommandBase
{
public:
    bool datagramming = false;
    bool dataTagging = false;
    int version = 0;
    int errorCode = 0;

protected:
    bool ProcessRequestInternal(BinaryReader2& reader, BinaryWriter2& writer) override;
    bool ProcessResponseInternal(BinaryReader2& reader, BinaryWriter2& writer) override;
    bool ProcessInternal(BinaryReader2& reader, BinaryWriter2& writer) override;
};

} // namespace CommonRemoting
