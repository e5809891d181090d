#pragma once

#include <atomic>
#include <cstdint>

#include "Kiv/Plc/Commons/Internal/Esm/Realtime/TimeModelCalculationWriter.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

// One time-model calculation in the time domain's segment, read by every
// process while another may publish a new one: a double buffer with reader
// counts.
//
// Readers never block: they pin the current slot by its reader count and
// check that it stayed current. Writers are serialised by writerLock (an
// atomic byte, no process-shared mutex) and write only the spare slot, once
// no reader holds it; both waits are bounded (TimeModelCalculationWriter).
// All accesses to the counts, indices, sequence number and lock are atomic
// and sequentially consistent; a slot's calculation is written only by the
// writer holding writerLock, and only while no reader holds that slot.
template <class T>
struct TimeModelCalculationData
{
    static constexpr std::uint32_t NothingPublished = 0xFFFFFFFF;

    struct Slot
    {
        T calculation{};
        std::atomic<std::int32_t> readers{0};
    };

    // A copy of the current calculation with SeqNoVarsWrite replaced by the
    // sequence number it was published under.
    T GetCalculation()
    {
        for (;;)
        {
            std::int32_t index = this->CurrentIndex();
            ++this->slots[index].readers;
            while (this->CurrentIndex() != index)
            {
                --this->slots[index].readers;
                index = this->CurrentIndex();
                ++this->slots[index].readers;
            }
            T copy = this->slots[index].calculation;
            const std::uint32_t number = this->sequenceNumber.load();
            if (this->CurrentIndex() != index)
            {
                // Published meanwhile: the number may be the newer one's.
                --this->slots[index].readers;
                continue;
            }
            copy.SeqNoVarsWrite = number;
            --this->slots[index].readers;
            return copy;
        }
    }

    // Publishes calculation unless the current one equals it (SeqNoVarsWrite
    // included, as the calculators give it); true when it published.
    bool SetCalculation(const T& calculation)
    {
        TimeModelCalculationWriter::TakeWriterLock(this->writerLock);
        const std::int32_t current = this->CurrentIndex();
        if (this->slots[current].calculation == calculation)
        {
            TimeModelCalculationWriter::ReleaseWriterLock(this->writerLock);
            return false;
        }
        const std::int32_t spare = this->spareIndex.load() & 1;
        TimeModelCalculationWriter::WaitForNoReaders(this->slots[spare].readers);
        this->slots[spare].calculation = calculation;
        this->currentIndex.store(spare);
        this->spareIndex.store(current);
        const std::uint32_t number = this->sequenceNumber.load();
        this->sequenceNumber.store(number == NothingPublished ? 1 : number + 1);
        TimeModelCalculationWriter::ReleaseWriterLock(this->writerLock);
        return true;
    }

    // Whether calculation is the one published last (by sequence number only).
    bool IsCurrent(const T& calculation) const
    {
        return calculation.SeqNoVarsWrite == this->sequenceNumber.load();
    }

    Slot slots[2];
    std::atomic<std::int32_t> spareIndex{0};
    std::atomic<std::int32_t> currentIndex{1};
    std::atomic<std::uint32_t> sequenceNumber{NothingPublished};
    std::atomic<std::uint8_t> writerLock{0};

private:
    // Only 0 and 1 are ever stored; the mask keeps a damaged segment from
    // sending a reader outside the two slots.
    std::int32_t CurrentIndex() const
    {
        return this->currentIndex.load() & 1;
    }
};

static_assert(std::atomic<std::int32_t>::is_always_lock_free && std::atomic<std::uint8_t>::is_always_lock_free,
              "the counts and the lock work across processes without a lock of their own");

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
