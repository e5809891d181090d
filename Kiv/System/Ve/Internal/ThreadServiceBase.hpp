#pragma once

#include <atomic>
#include <cstdint>

#include "Kiv/BasicString.hpp"
#include "Kiv/System/Ve/IThreadService.hpp"
#include "Kiv/System/Ve/Internal/ServiceObjectBase.hpp"

namespace Kiv::System::Ve::Internal
{

// Holds a thread's settings. Before the start the setters only store; once the
// thread was started they apply the change to the live thread first and store
// only when that worked, so the stored value always tells what the thread has.
//
// The settings belong to the owner's thread; isRunning and isStarted are
// written by the new thread too, hence atomic.
class ThreadServiceBase : public IThreadService, public ServiceObjectBase
{
public:
    static constexpr std::uint32_t MaxThreadNameLength = 15;

    ThreadServiceBase(const Kiv::BasicString<char>& objectName, ServiceType serviceType, bool isRegistered = true);
    ~ThreadServiceBase() override;

    std::uint32_t GetCpuAffinity() override;
    std::uint32_t GetPriority() override;
    std::uint32_t GetStackSize() override;
    const Kiv::BasicString<char>& GetThreadName() override;

    void SetCpuAffinity(std::uint32_t cpuAffinity) override;
    void SetPriority(std::uint32_t priority) override;
    // Throws VeException once the thread was started (also after it ended).
    void SetStackSize(std::uint32_t stackSize) override;
    void SetName(const Kiv::BasicString<char>& name) override;
    void SetStartRoutine(StartRoutine startRoutine) override;

    // Helpers for the calling thread.
    // Sleeps the whole time, also when signals interrupt it.
    static void Sleep(std::uint32_t milliseconds);
    // The calling thread's POSIX handle (cut to 32 bits on 64-bit hosts).
    static std::uint32_t GetCurrentThreadId();
    static void SetAsynchronousCancelability(bool enable);
    static std::uint32_t GetMaxThreadNameLength();

protected:
    // Whether a created thread may still be addressed through its handle; the
    // setters only store once it was joined.
    virtual bool HasThread() const = 0;

    std::uint32_t stackSize = 0;
    Kiv::BasicString<char> name;
    std::uint32_t priority = 0;
    std::uint32_t cpuAffinity = 0;
    StartRoutine startRoutine = nullptr;
    void* argument = nullptr;
    std::atomic<bool> isRunning{false};
    std::atomic<bool> isStarted{false};

private:
    bool AppliesToThread() const;
};

} // namespace Kiv::System::Ve::Internal
