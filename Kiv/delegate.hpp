#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "Kiv/Exception.hpp"
#include "Kiv/System/Core/Impl/ConstMethodFunctor.hpp"
#include "Kiv/System/Core/Impl/IDelegateFunctor.hpp"
#include "Kiv/System/Core/Impl/LambdaFunctor.hpp"
#include "Kiv/System/Core/Impl/MethodFunctor.hpp"
#include "Kiv/System/Core/Impl/StaticFunctor.hpp"

namespace Kiv
{

template <class S>
class delegate;

// The system's callable value: a member function on an object, a constant
// member function, a free or static function, or a lambda (std::function).
//
// Copies share one functor object, so copying only adds a reference. Invoking
// calls through the invoker, which knows the concrete functor class: no
// virtual call on the way. Two delegates are equal when they call the same
// function on the same object, however often they were copied or rebuilt;
// that is how events find a subscriber again.
//
// A member delegate does not keep its object alive: the object must outlive
// every invocation.
template <class R, class... Args>
class delegate<R(Args...)>
{
public:
    using Functor = System::Core::Impl::IDelegateFunctor;
    using Invoker = R (*)(Functor*, Args...);

    // An empty delegate.
    delegate() noexcept = default;

    // A null object or a null member gives an empty delegate, which events
    // refuse and which raises when invoked, instead of a call through null.
    template <class T, class C>
        requires std::is_base_of_v<C, T>
    delegate(T* object, R (C::*method)(Args...))
    {
        if (object != nullptr && method != nullptr)
        {
            using F = System::Core::Impl::MethodFunctor<R (C::*)(Args...)>;
            this->functor = std::make_shared<F>(static_cast<C*>(object), method);
            this->invoker = &F::Invoke;
        }
    }

    template <class T, class C>
        requires std::is_base_of_v<C, T>
    delegate(const T* object, R (C::*method)(Args...) const)
    {
        if (object != nullptr && method != nullptr)
        {
            using F = System::Core::Impl::ConstMethodFunctor<R (C::*)(Args...) const>;
            this->functor = std::make_shared<F>(static_cast<const C*>(object), method);
            this->invoker = &F::Invoke;
        }
    }

    // A null function gives an empty delegate.
    delegate(R (*function)(Args...))
    {
        if (function != nullptr)
        {
            using F = System::Core::Impl::StaticFunctor<R(Args...)>;
            this->functor = std::make_shared<F>(function);
            this->invoker = &F::Invoke;
        }
    }

    // Every lambda, also one without captures, becomes a lambda delegate, so
    // that events can recognise and refuse it.
    template <class L>
        requires(!std::is_same_v<std::remove_cvref_t<L>, delegate> && !std::is_pointer_v<std::decay_t<L>>
                 && std::is_invocable_r_v<R, std::decay_t<L>&, Args...>)
    delegate(L&& lambda)
    {
        using F = System::Core::Impl::LambdaFunctor<R(Args...)>;
        this->functor = std::make_shared<F>(typename F::Function(std::forward<L>(lambda)));
        this->invoker = &F::Invoke;
    }

    // Exceptions of the bound function pass through unchanged. An empty
    // delegate raises Kiv::Exception instead of calling through null.
    R operator()(Args... args) const
    {
        if (this->invoker == nullptr)
        {
            ThrowNotValid();
        }
        return this->invoker(this->functor.get(), std::forward<Args>(args)...);
    }

    bool IsValid() const noexcept
    {
        return this->functor != nullptr;
    }

    explicit operator bool() const noexcept
    {
        return this->IsValid();
    }

    bool IsLambda() const
    {
        return dynamic_cast<const System::Core::Impl::LambdaFunctor<R(Args...)>*>(this->functor.get()) != nullptr;
    }

    // Two lambda delegates cannot be compared: that raises Kiv::Exception.
    // Empty delegates equal each other and nothing else.
    bool operator==(const delegate& other) const
    {
        if (this->functor == nullptr || other.functor == nullptr)
        {
            return this->functor == nullptr && other.functor == nullptr;
        }
        return this->functor->Equals(*other.functor);
    }

private:
    [[noreturn]] static void ThrowNotValid()
    {
        throw Kiv::Exception("Invoked delegate is not valid.");
    }

    Invoker invoker = nullptr;
    std::shared_ptr<Functor> functor;
};

} // namespace Kiv
