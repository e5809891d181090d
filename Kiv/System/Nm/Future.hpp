#pragma once

#include "Kiv/System/Nm/FutureBase.hpp"
#include "Kiv/System/Nm/NotificationId.hpp"
#include "Kiv/System/Nm/NotificationNameId.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace Kiv::System::Nm
{

namespace Internal
{

template <class T>
class Promise;

// The shared state of a future with a value: the flags, then the value.
template <class T>
class FutureValueImpl : public FutureBase::ImplBase
{
public:
    using ImplBase::ImplBase;

    // Atomic so that a reader racing a later completion of the state reads
    // either result whole.
    std::atomic<T> value{};
};

template <class T>
struct FutureImplOf
{
    using Type = FutureValueImpl<T>;
};

template <>
struct FutureImplOf<void>
{
    using Type = FutureBase::ImplBase;
};

} // namespace Internal

// The polled result of a queued operation: no value (void), a notification
// name id or a notification id. Copies share one state (allocated once, with
// its reference count); an invalid future means the operation was not queued.
// Reading takes no lock, does not block and allocates nothing.
template <class T>
class Future : public FutureBase
{
public:
    using ValueType = T;
    using Impl = typename Internal::FutureImplOf<T>::Type;

    // An invalid future: a new state with all flags clear.
    Future() : impl(std::make_shared<Impl>()) {}

    Future(const Future&) = default;
    Future& operator=(const Future&) = default;
    // Hands the state over; the source is left without one and reads as
    // invalid and empty.
    Future(Future&&) noexcept = default;
    Future& operator=(Future&&) noexcept = default;
    ~Future() override = default;

    // A new state with the valid flag set: pending.
    static Future CreateByPromise()
    {
        return Future(std::make_shared<Impl>(true));
    }

    ImplBase* GetPImpl() override { return this->impl.get(); }
    const ImplBase* GetPImpl() const override { return this->impl.get(); }

    // Completes the state's current generation: value first, flag last.
    template <class U = T>
        requires(!std::is_void_v<U>)
    void SetValue(const U& value)
    {
        Impl& state = this->GetWritableState();
        CompleteWithValue(state, state.GetGeneration(), value);
    }

    template <class U = T>
        requires std::is_void_v<U>
    void SetValue()
    {
        Impl& state = this->GetWritableState();
        CompleteWithValue(state, state.GetGeneration());
    }

    // The value, or the carried failure, or the "no value" exception.
    T GetValue() const
    {
        this->CheckForValueAndException();
        if constexpr (!std::is_void_v<T>)
        {
            return this->impl->value.load(std::memory_order_relaxed);
        }
    }

private:
    friend class Internal::Promise<T>;

    explicit Future(std::shared_ptr<Impl> impl) : impl(std::move(impl)) {}

    Impl& GetWritableState()
    {
        this->GetWritableImpl(); // raises for a future that was moved from
        return *this->impl;
    }

    template <class U = T>
        requires(!std::is_void_v<U>)
    static bool CompleteWithValue(Impl& state, std::uint64_t generation, const U& value)
    {
        if (!state.BeginCompletion(generation))
        {
            return false;
        }
        // Ordered before the publication by the sequentially consistent
        // compare-and-swap of EndCompletion.
        state.value.store(value, std::memory_order_relaxed);
        return state.EndCompletion(generation, false);
    }

    template <class U = T>
        requires std::is_void_v<U>
    static bool CompleteWithValue(Impl& state, std::uint64_t generation)
    {
        if (!state.BeginCompletion(generation))
        {
            return false;
        }
        return state.EndCompletion(generation, false);
    }

    std::shared_ptr<Impl> impl;
};

extern template class Future<void>;
extern template class Future<NotificationNameId>;
extern template class Future<NotificationId>;

} // namespace Kiv::System::Nm
