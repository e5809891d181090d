#pragma once

#include <chrono>

namespace Kiv::System::Nm::Internal
{

// An AppDomain singleton that remote services serve (the broker, the
// process's dispatcher): a served call pins the instance for as long as it
// uses it, and Dispose first waits for the calls that pinned it, then
// withdraws the instance from the AppDomain and destroys it. A call that
// comes after the withdrawal finds no instance (the AppDomain's "was not
// created yet!" error) instead of a destroyed one.
//
// Pins count the calls in flight under a mutex that is held only to count,
// never while a call runs, so a call may pin again on its own thread (the
// broker asks the services back while it registers its own notifications).
// Instantiated in the library for the broker and the dispatcher.
template <class T>
class ServedSingleton
{
public:
    ServedSingleton() = delete;

    class Pin
    {
    public:
        // The AppDomain's singleton error when there is no instance.
        Pin();
        ~Pin();
        Pin(const Pin&) = delete;
        Pin& operator=(const Pin&) = delete;

        T& Get() const noexcept { return *this->instance; }
        T* operator->() const noexcept { return this->instance; }

    private:
        T* instance = nullptr;
    };

    // How long Dispose waits for the calls in flight.
    static constexpr std::chrono::milliseconds DisposeWaitBound{1500};

    // Withdraws and destroys the instance; nothing when there is none. Waits
    // for the calls in flight at most DisposeWaitBound: an instance still in
    // use then is withdrawn all the same and left undestroyed (logged as an
    // error), never freed under a running call.
    static void Dispose();
};

} // namespace Kiv::System::Nm::Internal
