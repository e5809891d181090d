#pragma once

#include "Kiv/System/Nm/Future.hpp"

#include <cstdint>
#include <type_traits>
#include <utility>

namespace Kiv::System::Nm::Internal
{

// The writing side of a queued operation: it holds the future's shared state
// and completes the generation that it started when it took the state over.
// When the caller clears the state again (to queue its next request on it)
// before this promise completes, the completion is dropped, so a late result
// of an earlier request never shows as the result of a later one.
template <class T>
class Promise
{
public:
    // Takes the future's state over and clears it to valid and pending (no
    // value, no exception). A future that was moved from gets a new state.
    explicit Promise(Future<T> future) : future(std::move(future))
    {
        if (this->future.impl == nullptr)
        {
            this->future = Future<T>::CreateByPromise();
        }
        this->generation = this->future.impl->Clear(true);
    }

    Promise(const Promise&) = default;
    Promise(Promise&&) noexcept = default;
    Promise& operator=(const Promise&) = default;
    Promise& operator=(Promise&&) noexcept = default;
    ~Promise() = default;

    // A copy of the held future, sharing the state.
    Future<T> GetFuture() const { return this->future; }

    // Value first, has-value flag last; false when the state was cleared for
    // another request since this promise took it over.
    template <class U = T>
        requires(!std::is_void_v<U>)
    bool SetValue(const U& value)
    {
        return Future<T>::CompleteWithValue(*this->GetState(), this->generation, value);
    }

    template <class U = T>
        requires std::is_void_v<U>
    bool SetValue()
    {
        return Future<T>::CompleteWithValue(*this->GetState(), this->generation);
    }

    // The failure of the operation, carried as E (Kiv::Exception,
    // ArgumentException or InvalidOperationException); false as SetValue.
    template <class E>
    bool SetException(const E& exception)
    {
        return FutureBase::CompleteWithException(*this->GetState(), this->generation, exception);
    }

    static void Clear(Future<T>& future, bool valid)
    {
        future.Clear(valid);
    }

private:
    typename Future<T>::Impl* GetState()
    {
        // Only a promise that was moved from has no state.
        this->future.GetWritableImpl();
        return this->future.impl.get();
    }

    Future<T> future;
    std::uint64_t generation = 0;
};

extern template class Promise<void>;

} // namespace Kiv::System::Nm::Internal
