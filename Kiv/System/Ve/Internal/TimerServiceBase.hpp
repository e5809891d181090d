#pragma once

#include <atomic>
#include <cstdint>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/ITimerService.hpp"
#include "Kiv/System/Ve/Internal/ServiceObjectBase.hpp"

namespace Kiv::System::Ve::Internal
{

// Holds a timer's settings and its handler. While the timer is started the
// setters apply name, priority and affinity to the timer thread first and
// store only when that worked; the interval takes effect at the next start.
//
// The settings belong to the owner's thread. The timer thread reads interval
// (atomic) and the handler when it begins a run; the handler cannot change
// while the timer is started.
class TimerServiceBase : public ITimerService, public ServiceObjectBase
{
public:
    using Handler = void (*)(void* context);

    TimerServiceBase(const Kiv::BasicString<char>& objectName, ServiceType serviceType, bool isRegistered = true);
    ~TimerServiceBase() override;

    std::uint32_t GetInterval() override;
    std::uint32_t GetPriority() override;
    const Kiv::BasicString<char>& GetTimerName() override;
    std::uint32_t GetCpuAffinity() override;

    void SetInterval(std::uint32_t intervalUs) override;
    void SetPriority(std::uint32_t priority) override;
    // Names longer than GetMaxNameLength are cut.
    void SetName(const Kiv::BasicString<char>& name) override;
    void SetCPUAffinity(std::uint32_t cpuAffinity) override;

    // Throws VeException while the timer is started.
    void SetHandler(void* context, Handler handler);

protected:
    std::atomic<std::uint32_t> interval{0};
    Kiv::BasicString<char> name;
    std::uint32_t priority = 0;
    std::uint32_t cpuAffinity = 0;
    void* context = nullptr;
    Handler handler = nullptr;
    std::atomic<bool> isStarted{false};
};

} // namespace Kiv::System::Ve::Internal
