#pragma once

#include "CommonRemoting/RemotingStreamBase.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace CommonRemoting::Tests
{

// A remoting stream over memory: receives hand out the input (at most
// maxPerReceive bytes each, then "peer closed" at its end); every transport
// send is kept as one entry of sends.
class MemoryTransportStream : public RemotingStreamBase
{
public:
    explicit MemoryTransportStream(std::vector<std::uint8_t> input = {}, StreamSettings settings = {})
        : RemotingStreamBase(settings), input(std::move(input))
    {
    }
    ~MemoryTransportStream() override = default;

    std::vector<std::uint8_t> input;
    std::size_t position = 0;
    std::int32_t maxPerReceive = 1 << 30;
    std::vector<std::vector<std::uint8_t>> sends;
    bool refuseSends = false;

    std::vector<std::uint8_t> Sent() const
    {
        std::vector<std::uint8_t> all;
        for (const auto& send : sends)
        {
            all.insert(all.end(), send.begin(), send.end());
        }
        return all;
    }
    std::size_t Remaining() const { return input.size() - position; }

protected:
    std::int32_t ReceiveBlocking(std::uint8_t* bytes, std::int32_t n) override { return ReceiveNonBlocking(bytes, n); }
    std::int32_t SendBlocking(const std::uint8_t* bytes, std::int32_t n) override { return SendNonBlocking(bytes, n); }
    std::int32_t ReceiveNonBlocking(std::uint8_t* bytes, std::int32_t n) override
    {
        auto count = static_cast<std::int32_t>(std::min<std::size_t>({static_cast<std::size_t>(n),
            static_cast<std::size_t>(maxPerReceive), input.size() - position}));
        if (count > 0)
        {
            std::memcpy(bytes, input.data() + position, static_cast<std::size_t>(count));
            position += static_cast<std::size_t>(count);
        }
        return count;
    }
    std::int32_t SendNonBlocking(const std::uint8_t* bytes, std::int32_t n) override
    {
        if (refuseSends)
        {
            SetState(OtherError);
            return -1;
        }
        sends.emplace_back(bytes, bytes + n);
        return n;
    }
    bool FlushInternal() override { return true; }
    void CloseInternal(bool) override {}
};

} // namespace CommonRemoting::Tests
