#pragma once

#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/BufferBase.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/DataBlock.hpp"
#include "Kiv/Plc/Commons/Internal/Gds/Buffer/Shared/OffsetPtr.hpp"

#include <atomic>
#include <cstdint>

namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Shared
{

// The shared part of a double buffer: two data blocks and one state word,
// for one writer and one reader at a time, neither of which ever waits.
//
// State word: bit 0 (W) the block the writer fills next (the reader reads
// 1 - W); bit 1 a write is in progress; bit 2 a read is in progress; bits 3
// and 4 block 0 and block 1 hold a completed write that the reader has not
// read. W changes only while neither a read nor a write is in progress, so
// the writer's block and the reader's block always differ:
// - the writer, ending its write with no read in progress, hands its block
//   to the reader (marked) and takes the other, whose mark it clears;
// - the writer, ending with a read in progress, only marks its block;
// - the reader, ending its read, clears its own block's mark and, when no
//   write is in progress and the writer's block is marked, takes that block.
// A marked block is always newer than the reader's block, so no read returns
// older data than the one before, and the last completed write is never
// lost. Every change of the word is one compare-and-swap.
template <class T>
struct DoubleBuffer
{
    static constexpr std::uint32_t WriterBlock = 1u;
    static constexpr std::uint32_t Writing = 2u;
    static constexpr std::uint32_t Reading = 4u;
    static constexpr std::uint32_t Mark(std::uint32_t block) noexcept { return 8u << block; }

    BufferBase<T> header;
    std::uint32_t size;
    OffsetPtr<DataBlock> firstBlock;
    OffsetPtr<DataBlock> blocks[2];
    std::atomic<std::uint32_t> state;
    std::uint32_t readState;

    // Begins a write: the index of the block to fill.
    std::uint32_t BeginWrite() noexcept
    {
        return this->state.fetch_or(Writing, std::memory_order_acq_rel) & WriterBlock;
    }

    void EndWrite() noexcept
    {
        std::uint32_t s = this->state.load(std::memory_order_relaxed);
        std::uint32_t n;
        do
        {
            const std::uint32_t w = s & WriterBlock;
            n = (s & ~Writing) | Mark(w);
            if ((s & Reading) == 0)
            {
                n = (n ^ WriterBlock) & ~Mark(1 - w);
            }
        } while (!this->state.compare_exchange_weak(s, n, std::memory_order_seq_cst, std::memory_order_relaxed));
    }

    // Begins a read: the index of the block to read.
    std::uint32_t BeginRead() noexcept
    {
        std::uint32_t s = this->state.load(std::memory_order_relaxed);
        while (!this->state.compare_exchange_weak(s, s | Reading, std::memory_order_seq_cst,
                                                  std::memory_order_relaxed))
        {
        }
        this->readState = s | Reading;
        return 1 - (s & WriterBlock);
    }

    void EndRead() noexcept
    {
        std::uint32_t s = this->state.load(std::memory_order_relaxed);
        std::uint32_t n;
        do
        {
            const std::uint32_t w = s & WriterBlock;
            n = s & ~(Reading | Mark(1 - w));
            if ((s & Writing) == 0 && (s & Mark(w)) != 0)
            {
                n ^= WriterBlock;
            }
        } while (!this->state.compare_exchange_weak(s, n, std::memory_order_seq_cst, std::memory_order_relaxed));
    }

    // No completed write waits for the reader.
    bool HasNoFreshBlock() const noexcept
    {
        return (this->state.load(std::memory_order_seq_cst) & (Mark(0) | Mark(1))) == 0;
    }
};

} // namespace Kiv::Plc::Commons::Internal::Gds::Buffer::Shared
