#pragma once

#include <cstdint>

namespace CommonRemoting
{

class BinaryReader2;
class BinaryWriter2;

// The fixed 16-byte header in front of every remoting message: eight 16-bit
// little-endian words protected by a ones'-complement checksum, optionally
// followed by the 4-byte security token (bit 11) and further extension bytes.
class RemotingHeader
{
public:
    static constexpr std::uint16_t VersionMask = 0x00FF;
    static constexpr std::uint16_t SecurityTokenFlag = 0x0800;
    static constexpr std::uint16_t DataTaggingFlag = 0x4000;
    static constexpr std::uint16_t DatagrammingFlag = 0x8000;
    static constexpr int CurrentVersion = 4;
    static constexpr int MaxExtensionBytes = 32;
    static constexpr int Size = 16;

    std::uint16_t versionAndFlags = CurrentVersion;
    std::uint16_t command = 0;
    std::uint16_t extensionLength = 0;
    std::uint16_t dataLength = 0;
    std::uint16_t serviceHandle = 0;
    std::uint16_t methodHandle = 0;
    std::uint16_t serviceProviderHandle = 0;
    std::uint16_t checksum = 0;
    std::uint8_t extension[MaxExtensionBytes] = {};
    std::uint32_t securityToken = 0;

public:
    RemotingHeader() = default;
    RemotingHeader(const RemotingHeader&) = default;
    RemotingHeader& operator=(const RemotingHeader&) = default;
    // response false: the plain copy that starts a request; true: the header of
    // the response to the source request.
    RemotingHeader(const RemotingHeader& source, bool response);

    static int GetSupportedVersion(int requested);
    int GetVersion() const noexcept { return this->versionAndFlags & VersionMask; }
    bool HasSecurityToken() const noexcept { return (this->versionAndFlags & SecurityTokenFlag) != 0; }

    // Fills extensionLength and checksum, writes the 16 bytes and, with bit 11, the token.
    int Write(BinaryWriter2& writer);
    // False with errorCode set when the header is refused (checksum, extension too long).
    bool Read(BinaryReader2& reader, int& errorCode);

private:
    void ToWords(std::uint16_t (&words)[8]) const noexcept;
};

} // namespace CommonRemoting
