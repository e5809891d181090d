#pragma once

#include "Kiv/System/Commons/Threading/Mutex.hpp"

#include <atomic>
#include <memory>
#include <mutex>

namespace Kiv::System::Commons::Testing
{

// The process's lock over the assertion reports: the test framework's log is
// not safe against threads, so every report of Assert and Assert2 holds it.
// Recursive, so that a check may report while it already holds the lock.
//
// The lock is a service object of the operating-system layer: it is made on
// the first report (or GetInstance) and given back by DisposeInstance, which
// a test program calls before it disposes the service factory. A report after
// DisposeInstance makes a new lock.
class AssertManager
{
public:
    // The instance, with its lock made if there is none.
    static AssertManager& GetInstance();
    // Releases the lock if GetInstance was ever called.
    static void DisposeInstance();

    // Deletes the lock.
    void Dispose();

    Threading::Mutex& GetMutex();

    AssertManager(const AssertManager&) = delete;
    AssertManager& operator=(const AssertManager&) = delete;

private:
    AssertManager() = default;
    ~AssertManager() = default;

    // The function-local instance, as it is.
    static AssertManager& Instance();

    static std::atomic<bool> isCreated;

    // Guards the pointer (not the reports, which the Mutex itself serialises).
    std::mutex pointerGuard;
    std::unique_ptr<Threading::Mutex> mutex;
};

} // namespace Kiv::System::Commons::Testing
