#pragma once

#include <algorithm>
#include <cstdint>

namespace Kiv::System::Rsc::Services::Internal
{

// The transport counts the bytes of one read or write in a signed 32-bit
// value: longer data go in blocks of at most this size.
inline constexpr std::uint32_t MaxTransferBlock = 0x40000000u;

// Calls transfer(offset, size) for consecutive blocks that cover n bytes.
template <class Transfer>
void TransferInBlocks(std::uint32_t n, Transfer&& transfer)
{
    std::uint32_t done = 0;
    while (done < n)
    {
        const std::uint32_t block = std::min(n - done, MaxTransferBlock);
        transfer(done, static_cast<std::int32_t>(block));
        done += block;
    }
}

} // namespace Kiv::System::Rsc::Services::Internal
