#pragma once

#include "Kiv/System/Commons/Diagnostics/Logging/Loggable.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Kiv::Hardware::Commons
{
class HardwareComponentManagerBase;
}

namespace Kiv::Hardware::Commons::Internal
{

// The manager that a hardware area serves to its service calls, and the
// calls that use it now. A call pins the manager for its duration; disposing
// first withdraws the manager (later calls find none), then waits for the
// pinned calls to end before the manager is disposed and freed.
//
// All fields are guarded by mutex; idle is signalled when the last pin goes.
//
// Slots are static objects, built when their library loads, before logging
// exists; the class logger is bound when it is first used.
class ServedManagerSlot
{
public:
    using ClassLogger = System::Commons::Diagnostics::Logging::Loggable<ServedManagerSlot>;

    ServedManagerSlot() = default;
    ServedManagerSlot(const ServedManagerSlot&) = delete;
    ServedManagerSlot& operator=(const ServedManagerSlot&) = delete;

    void Serve(HardwareComponentManagerBase* manager);
    // The served manager, pinned; null when none is served.
    HardwareComponentManagerBase* Pin();
    void Unpin() noexcept;
    // Withdraws the manager and waits, at most bound, for the pinned calls to
    // end. False (logged) when some still run: the caller must not free it.
    bool Withdraw(std::chrono::milliseconds bound, const char* managerTypeName);

    std::uint32_t GetPinCount() const;

private:
    mutable std::mutex mutex;
    std::condition_variable idle;
    HardwareComponentManagerBase* manager = nullptr;
    std::uint32_t pins = 0;
};

} // namespace Kiv::Hardware::Commons::Internal
