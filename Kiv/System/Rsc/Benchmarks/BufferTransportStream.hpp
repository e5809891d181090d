#pragma once

#include "CommonRemoting/RemotingStreamBase.hpp"
#include "CommonRemoting/StreamSettings.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace Kiv::System::Rsc::Benchmarks
{

// A remoting stream over memory that allocates nothing while it runs: sends
// are appended to one buffer whose capacity is kept across Clear, receives are
// served from a fixed input that Rewind starts again. The test transport keeps
// each send as a vector of its own, which would be counted as allocations of
// the marshalling being measured.
class BufferTransportStream : public CommonRemoting::RemotingStreamBase
{
public:
    explicit BufferTransportStream(std::size_t sendCapacity, std::vector<std::uint8_t> input = {},
        const CommonRemoting::StreamSettings& settings = {})
        : RemotingStreamBase(settings), input(std::move(input))
    {
        sent.reserve(sendCapacity);
    }
    ~BufferTransportStream() override = default;

    const std::vector<std::uint8_t>& Sent() const noexcept { return sent; }
    void Clear() noexcept { sent.clear(); }
    void Rewind() noexcept { position = 0; }
    std::size_t Remaining() const noexcept { return input.size() - position; }

protected:
    std::int32_t ReceiveBlocking(std::uint8_t* bytes, std::int32_t n) override { return ReceiveNonBlocking(bytes, n); }
    std::int32_t SendBlocking(const std::uint8_t* bytes, std::int32_t n) override { return SendNonBlocking(bytes, n); }
    std::int32_t ReceiveNonBlocking(std::uint8_t* bytes, std::int32_t n) override
    {
        const std::size_t count = std::min(static_cast<std::size_t>(n), input.size() - position);
        if (count > 0)
        {
            std::memcpy(bytes, input.data() + position, count);
            position += count;
        }
        return static_cast<std::int32_t>(count);
    }
    std::int32_t SendNonBlocking(const std::uint8_t* bytes, std::int32_t n) override
    {
        sent.insert(sent.end(), bytes, bytes + n);
        return n;
    }
    bool FlushInternal() override { return true; }
    void CloseInternal(bool) override {}

private:
    std::vector<std::uint8_t> input;
    std::size_t position = 0;
    std::vector<std::uint8_t> sent;
};

} // namespace Kiv::System::Rsc::Benchmarks
