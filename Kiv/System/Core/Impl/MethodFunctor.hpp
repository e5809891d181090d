#pragma once

#include <utility>

#include "Kiv/System/Core/Impl/DelegateFunctorBase.hpp"

namespace Kiv::System::Core::Impl
{

template <class M>
class MethodFunctor;

// A member function bound to an object. The functor does not own the object:
// it must outlive every invocation.
template <class R, class C, class... Args>
class MethodFunctor<R (C::*)(Args...)> final : public DelegateFunctorBase<MethodFunctor<R (C::*)(Args...)>>
{
public:
    using Method = R (C::*)(Args...);

    MethodFunctor(C* object, Method method)
        : object(object)
        , method(method)
    {
    }

    // A virtual method is called through the object's virtual table, so the
    // most derived override runs.
    static R Invoke(IDelegateFunctor* functor, Args... args)
    {
        const auto* self = static_cast<const MethodFunctor*>(functor);
        C* const target = self->object;
        const Method method = self->method;
        return (target->*method)(std::forward<Args>(args)...);
    }

    bool IsEqual(const MethodFunctor& other) const override
    {
        return this->object == other.object && this->method == other.method;
    }

private:
    C* object;
    Method method;
};

} // namespace Kiv::System::Core::Impl
