#pragma once

#include "Kiv/System/Commons/Io/Stream.hpp"

#include <cstdint>

namespace Kiv::System::Commons::Io
{

// A stream without content: every read finds its end, every write is
// swallowed, the length stays 0. It has no state and works in every state.
class NullStream : public Stream
{
public:
    constexpr NullStream() noexcept = default;
    ~NullStream() override = default;

    bool CanRead() override;
    bool CanWrite() override;
    bool CanSeek() override;
    std::uint32_t GetLength() override;
    void SetLength(std::uint32_t length) override;
    std::uint32_t GetPosition() override;
    void SetPosition(std::uint32_t position) override;
    void Flush() override;
    std::uint32_t Seek(std::uint32_t offset, SeekOrigin origin) override;
    std::uint32_t Read(std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t offset,
        std::uint32_t count) override;
    void Write(const std::uint8_t* buffer, std::uint32_t bufferSize, std::uint32_t offset,
        std::uint32_t count) override;
    std::uint8_t ReadByte() override;
    void WriteByte(std::uint8_t value) override;

protected:
    void InternalDispose() override;
};

} // namespace Kiv::System::Commons::Io
