#pragma once

#include <functional>
#include <utility>

#include "Kiv/Exception.hpp"
#include "Kiv/System/Core/Impl/DelegateFunctorBase.hpp"

namespace Kiv::System::Core::Impl
{

template <class S>
class LambdaFunctor;

// A lambda expression or std::function. Closures have no identity that could
// be compared, so two lambda functors refuse to be compared at all.
template <class R, class... Args>
class LambdaFunctor<R(Args...)> final : public DelegateFunctorBase<LambdaFunctor<R(Args...)>>
{
public:
    using Function = std::function<R(Args...)>;

    explicit LambdaFunctor(Function function)
        : function(std::move(function))
    {
    }

    // An empty std::function raises std::bad_function_call here.
    static R Invoke(IDelegateFunctor* functor, Args... args)
    {
        return static_cast<LambdaFunctor*>(functor)->function(std::forward<Args>(args)...);
    }

    bool IsEqual(const LambdaFunctor&) const override
    {
        throw Kiv::Exception("Equality operation is not supported by lamda expressions or std::function.");
    }

private:
    Function function;
};

} // namespace Kiv::System::Core::Impl
