#pragma once

#include <utility>

#include "Kiv/System/Core/Impl/DelegateFunctorBase.hpp"

namespace Kiv::System::Core::Impl
{

template <class M>
class ConstMethodFunctor;

// A constant member function bound to a constant object, which must outlive
// every invocation.
template <class R, class C, class... Args>
class ConstMethodFunctor<R (C::*)(Args...) const> final
    : public DelegateFunctorBase<ConstMethodFunctor<R (C::*)(Args...) const>>
{
public:
    using Method = R (C::*)(Args...) const;

    ConstMethodFunctor(const C* object, Method method)
        : object(object)
        , method(method)
    {
    }

    static R Invoke(IDelegateFunctor* functor, Args... args)
    {
        const auto* self = static_cast<const ConstMethodFunctor*>(functor);
        const C* const target = self->object;
        const Method method = self->method;
        return (target->*method)(std::forward<Args>(args)...);
    }

    bool IsEqual(const ConstMethodFunctor& other) const override
    {
        return this->object == other.object && this->method == other.method;
    }

private:
    const C* object;
    Method method;
};

} // namespace Kiv::System::Core::Impl
