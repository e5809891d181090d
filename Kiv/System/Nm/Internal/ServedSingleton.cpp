#include "Kiv/System/Nm/Internal/ServedSingleton.hpp"

#include "Kiv/AppDomain.hpp"
#include "Kiv/Singleton.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogFormat.hpp"
#include "Kiv/System/Commons/Diagnostics/Logging/LogLevel.hpp"
#include "Kiv/System/Nm/Internal/NotificationBroker/NotificationBroker.hpp"
#include "Kiv/System/Nm/Internal/NotificationDispatcher/NotificationDispatcher.hpp"
#include "Kiv/TypeName.hpp"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <typeinfo>

namespace Kiv::System::Nm::Internal
{

namespace
{

// The calls in flight on one served singleton. The mutex guards the count
// only and is never held while a call runs or another lock is taken.
struct CallsInFlight
{
    std::mutex mutex;
    std::condition_variable idle;
    std::size_t count = 0;

    void Enter()
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        ++this->count;
    }

    void Leave()
    {
        std::lock_guard<std::mutex> guard(this->mutex);
        if (--this->count == 0)
        {
            this->idle.notify_all();
        }
    }
};

template <class T>
CallsInFlight& Calls()
{
    static CallsInFlight calls;
    return calls;
}

} // namespace

template <class T>
ServedSingleton<T>::Pin::Pin()
{
    Calls<T>().Enter();
    try
    {
        this->instance = &T::GetInstance();
    }
    catch (...)
    {
        Calls<T>().Leave();
        throw;
    }
}

template <class T>
ServedSingleton<T>::Pin::~Pin()
{
    Calls<T>().Leave();
}

template <class T>
void ServedSingleton<T>::Dispose()
{
    if (!Kiv::Singleton<Kiv::AppDomain>::IsCreated())
    {
        return;
    }
    Kiv::AppDomain& appDomain = Kiv::Singleton<Kiv::AppDomain>::GetInstance();
    CallsInFlight& calls = Calls<T>();
    std::unique_lock<std::mutex> lock(calls.mutex);
    const bool idle = calls.idle.wait_for(lock, DisposeWaitBound, [&] { return calls.count == 0; });
    // Withdrawn under the count's mutex: a call that pins from now on finds
    // no instance.
    void* instance = appDomain.FindSingleton(typeid(T));
    if (instance == nullptr)
    {
        return;
    }
    appDomain.RemoveSingleton(typeid(T));
    lock.unlock();
    if (!idle)
    {
        // Freeing it would pull it from under the call that still runs.
        Commons::Diagnostics::Logging::LogFormat(Commons::Diagnostics::Logging::LogLevel::Error,
            "{0} still served a call {1} ms after its disposal began; it is withdrawn but not destroyed",
            TypeName<T>(), DisposeWaitBound.count());
        return;
    }
    delete static_cast<T*>(instance);
}

template class ServedSingleton<NotificationBroker::NotificationBroker>;
template class ServedSingleton<NotificationDispatcher::NotificationDispatcher>;

} // namespace Kiv::System::Nm::Internal
