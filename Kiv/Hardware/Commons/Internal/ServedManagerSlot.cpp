#include "Kiv/Hardware/Commons/Internal/ServedManagerSlot.hpp"

#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"

namespace Kiv::Hardware::Commons::Internal
{

using System::Commons::Diagnostics::Logging::LogFormat;
using System::Commons::Diagnostics::Logging::LogLevel;

void ServedManagerSlot::Serve(HardwareComponentManagerBase* served)
{
    const std::lock_guard<std::mutex> lock(this->mutex);
    this->manager = served;
}

HardwareComponentManagerBase* ServedManagerSlot::Pin()
{
    const std::lock_guard<std::mutex> lock(this->mutex);
    if (this->manager != nullptr)
    {
        ++this->pins;
    }
    return this->manager;
}

void ServedManagerSlot::Unpin() noexcept
{
    const std::lock_guard<std::mutex> lock(this->mutex);
    if (--this->pins == 0)
    {
        this->idle.notify_all();
    }
}

bool ServedManagerSlot::Withdraw(std::chrono::milliseconds bound, const char* managerTypeName)
{
    std::unique_lock<std::mutex> lock(this->mutex);
    this->manager = nullptr;
    // wait_for measures on the steady clock and ends on a spurious wake-up
    // only through the predicate.
    if (this->idle.wait_for(lock, bound, [this] { return this->pins == 0; }))
    {
        return true;
    }
    const std::uint32_t running = this->pins;
    lock.unlock();
    LogFormat(ClassLogger::GetLog(), LogLevel::Error,
        "{0}: {1} service calls still use the manager after {2} ms; it is left in place, not disposed",
        managerTypeName, running, bound.count());
    return false;
}

std::uint32_t ServedManagerSlot::GetPinCount() const
{
    const std::lock_guard<std::mutex> lock(this->mutex);
    return this->pins;
}

} // namespace Kiv::Hardware::Commons::Internal
