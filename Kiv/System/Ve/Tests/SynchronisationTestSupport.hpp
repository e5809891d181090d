#pragma once

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "Kiv/BasicString.hpp"
#include "Kiv/Exception.hpp"
#include "Kiv/System/Ve/IRWLockService.hpp"

namespace Kiv::System::Ve::Tests
{

// The message of the exception of class E that action throws, or a text saying
// what happened instead, so a failing check shows the difference.
template <class E, class Action>
std::string MessageOf(Action&& action)
{
    try
    {
        action();
    }
    catch (const E& e)
    {
        return e.GetMessage().c_str();
    }
    catch (const Kiv::Exception& e)
    {
        return std::string("<other exception> ") + e.GetMessage().c_str();
    }
    return "<no exception>";
}

// Holds a read-write lock from a thread of its own until it is destroyed; a
// read-write lock must be released by the thread that holds it.
class RWLockHolder
{
public:
    enum class Mode
    {
        Read,
        Write
    };

    RWLockHolder(IRWLockService& lock, Mode mode)
    {
        std::future<void> isHeld = this->held.get_future();
        this->holder = std::thread([this, &lock, mode, release = this->release.get_future()]() mutable {
            if (mode == Mode::Read)
            {
                lock.AcquireReadLock();
                this->held.set_value();
                release.wait();
                lock.ReleaseReadLock();
            }
            else
            {
                lock.AcquireWriteLock();
                this->held.set_value();
                release.wait();
                lock.ReleaseWriteLock();
            }
        });
        isHeld.wait();
    }

    ~RWLockHolder()
    {
        this->release.set_value();
        this->holder.join();
    }

    RWLockHolder(const RWLockHolder&) = delete;
    RWLockHolder& operator=(const RWLockHolder&) = delete;

private:
    // Members, not locals: the holder thread may still be inside set_value when
    // the constructor's wait returns.
    std::promise<void> held;
    std::promise<void> release;
    std::thread holder;
};

// Runs action in a thread of its own and returns its result.
inline bool InOtherThread(const std::function<bool()>& action)
{
    bool result = false;
    std::thread other([&] { result = action(); });
    other.join();
    return result;
}

// A name of a named semaphore that no other test run uses.
inline Kiv::String UniqueSemaphoreName()
{
    static std::atomic<std::uint32_t> counter{0};
    return Kiv::String("kiv-ve-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
}

inline std::chrono::milliseconds ElapsedSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

} // namespace Kiv::System::Ve::Tests
