#include "CommonRemoting/RemotingHeader.hpp"

#include "CommonRemoting/BinaryReader2.hpp"
#include "CommonRemoting/BinaryWriter2.hpp"
#include "CommonRemoting/Checksum.hpp"
#include "CommonRemoting/Internal/RemotingLog.hpp"
#include "CommonRemoting/RemotingErrorCode.hpp"

#include <algorithm>

namespace CommonRemoting
{

using Internal::RemotingLog;

RemotingHeader::RemotingHeader(const RemotingHeader& source, bool response)
{
    this->serviceHandle = source.serviceHandle;
    this->methodHandle = source.methodHandle;
    this->serviceProviderHandle = source.serviceProviderHandle;
    if (!response)
    {
        this->versionAndFlags = source.versionAndFlags;
        this->command = source.command;
        this->dataLength = source.dataLength;
        this->checksum = source.checksum;
        if (source.HasSecurityToken())
        {
            this->securityToken = source.securityToken;
            this->extensionLength = 4;
        }
        return;
    }
    this->command = static_cast<std::uint16_t>(source.command + 1);
    this->versionAndFlags = static_cast<std::uint16_t>(
        ((source.versionAndFlags & 0xFF00) | GetSupportedVersion(source.GetVersion())) & ~SecurityTokenFlag);
}

int RemotingHeader::GetSupportedVersion(int requested)
{
    return std::min(requested, CurrentVersion);
}

void RemotingHeader::ToWords(std::uint16_t (&words)[8]) const noexcept
{
    words[0] = this->versionAndFlags;
    words[1] = this->command;
    words[2] = this->extensionLength;
    words[3] = this->dataLength;
    words[4] = this->serviceHandle;
    words[5] = this->methodHandle;
    words[6] = this->serviceProviderHandle;
    words[7] = this->checksum;
}

int RemotingHeader::Write(BinaryWriter2& writer)
{
    this->checksum = 0;
    this->extensionLength = HasSecurityToken() ? 4 : 0;
    std::uint16_t words[8];
    ToWords(words);
    Checksum sum;
    sum.Calculate(words, 8);
    this->checksum = static_cast<std::uint16_t>(~sum.GetValue());
    words[7] = this->checksum;
    int result = 0;
    for (auto word : words)
    {
        result = writer.WriteUint16(word, true);
    }
    if (HasSecurityToken())
    {
        result = writer.WriteUint32(this->securityToken, true);
    }
    return result;
}

bool RemotingHeader::Read(BinaryReader2& reader, int& errorCode)
{
    std::uint16_t words[8];
    for (auto& word : words)
    {
        word = reader.ReadUint16(true);
    }
    this->versionAndFlags = words[0];
    this->command = words[1];
    this->extensionLength = words[2];
    this->dataLength = words[3];
    this->serviceHandle = words[4];
    this->methodHandle = words[5];
    this->serviceProviderHandle = words[6];
    this->checksum = words[7];
    if (this->checksum != 0)
    {
        Checksum sum;
        sum.Calculate(words, 8);
        if (sum.GetValue() != 0xFFFF)
        {
            RemotingLog::Write(RemotingLog::LogLevel::Error, "Remoting header checksum error");
            errorCode = RemotingErrorCode::ChecksumError;
            return false;
        }
    }
    int consumed = 0;
    if (HasSecurityToken())
    {
        this->securityToken = reader.ReadUint32(true);
        consumed = 4;
    }
    if (this->extensionLength > consumed)
    {
        int excess = this->extensionLength - consumed;
        if (excess > MaxExtensionBytes)
        {
            RemotingLog::Write(
                RemotingLog::LogLevel::Error, "extended remoting header too big (%d)", this->extensionLength);
            errorCode = RemotingErrorCode::ReceiveError;
            return false;
        }
        reader.Read(this->extension, excess);
    }
    return true;
}

} // namespace CommonRemoting
