#pragma once

namespace Kiv::System::Core::Impl
{

// The type-erased target of a delegate. Only comparison and destruction go
// through this interface; invocation uses the delegate's invoker, which knows
// the concrete functor class and needs no virtual call.
class IDelegateFunctor
{
public:
    virtual ~IDelegateFunctor() = default;

    // True when other is a functor of the same concrete class (signature
    // included) that calls the same target.
    virtual bool Equals(const IDelegateFunctor& other) const = 0;

protected:
    IDelegateFunctor() = default;
    IDelegateFunctor(const IDelegateFunctor&) = default;
    IDelegateFunctor& operator=(const IDelegateFunctor&) = default;
};

} // namespace Kiv::System::Core::Impl
