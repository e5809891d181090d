#include "CommonRemoting/RemotingSecurityToken.hpp"

#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/BinaryWriter2.hpp"
#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/RscType.hpp"

namespace CommonRemoting
{

using Internal::RemotingLog;

int RemotingSecurityToken::WriteHeaderValue(BinaryWriter2& writer) const
{
    return writer.WriteUint32(this->value, true);
}

void RemotingSecurityToken::ReadHeaderValue(BinaryReader2& reader)
{
    this->value = reader.ReadUint32(true);
}

int RemotingSecurityToken::Serialize(BinaryWriter2& writer, bool raw) const
{
    if (!raw)
    {
        writer.WriteTag(static_cast<std::uint8_t>(RscType::SecurityToken));
    }
    // The type byte is part of the value, tagged or not.
    writer.WriteUint8(ValueType, true);
    return writer.WriteUint32(this->value, true);
}

void RemotingSecurityToken::Deserialize(BinaryReader2& reader, bool raw)
{
    if (!raw)
    {
        reader.ReadTag(static_cast<std::uint8_t>(RscType::SecurityToken));
    }
    if (reader.ReadRawByte() != ValueType)
    {
        RemotingLog::Write(RemotingLog::LogLevel::Error, "Wrong object type of Security token read");
    }
    this->value = reader.ReadUint32(true);
}

} // namespace CommonRemoting
