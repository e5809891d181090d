#pragma once

#include <utility>

#include "Kiv/System/Core/Impl/DelegateFunctorBase.hpp"

namespace Kiv::System::Core::Impl
{

template <class S>
class StaticFunctor;

// A free or static function.
template <class R, class... Args>
class StaticFunctor<R(Args...)> final : public DelegateFunctorBase<StaticFunctor<R(Args...)>>
{
public:
    using Function = R (*)(Args...);

    explicit StaticFunctor(Function function)
        : function(function)
    {
    }

    static R Invoke(IDelegateFunctor* functor, Args... args)
    {
        return static_cast<StaticFunctor*>(functor)->function(std::forward<Args>(args)...);
    }

    bool IsEqual(const StaticFunctor& other) const override
    {
        return this->function == other.function;
    }

private:
    Function function;
};

} // namespace Kiv::System::Core::Impl
