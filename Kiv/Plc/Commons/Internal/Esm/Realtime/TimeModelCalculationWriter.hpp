#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

namespace Kiv::Plc::Commons::Internal::Esm::Realtime
{

// The two waits of a writer of a time-model calculation, bounded: a process
// that died holding the writer lock or a reader count must not stop every
// later publication (and so every later PLC start). Past the bound the writer
// reports the stale holder with an Error and takes over.
class TimeModelCalculationWriter : private Kiv::System::Commons::Diagnostics::Logging::Loggable<TimeModelCalculationWriter>
{
public:
    // Between two looks at the writer lock or a reader count.
    static constexpr std::chrono::milliseconds PollInterval{10};
    // After this a holder counts as dead: far longer than a reader's copy or
    // a writer's publication take on a loaded controller.
    static constexpr std::chrono::milliseconds WaitLimit{1000};

    TimeModelCalculationWriter() = delete;

    // Exchanges the lock with 1 until it was 0; past the limit it is taken
    // over as it is.
    static void TakeWriterLock(std::atomic<std::uint8_t>& writerLock);
    static void ReleaseWriterLock(std::atomic<std::uint8_t>& writerLock) noexcept;

    // Waits until no reader holds the slot; past the limit the count is reset.
    static void WaitForNoReaders(std::atomic<std::int32_t>& readers);
};

} // namespace Kiv::Plc::Commons::Internal::Esm::Realtime
