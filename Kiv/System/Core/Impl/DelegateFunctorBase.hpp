#pragma once

#include "Kiv/System/Core/Impl/IDelegateFunctor.hpp"

namespace Kiv::System::Core::Impl
{

// Implements the comparison of the root interface for the concrete functor
// class F: functors of different classes are never equal, functors of the same
// class compare through F's own IsEqual.
template <class F>
class DelegateFunctorBase : public IDelegateFunctor
{
public:
    bool Equals(const IDelegateFunctor& other) const override
    {
        const auto* same = dynamic_cast<const F*>(&other);
        if (same == nullptr)
        {
            return false;
        }
        return this->IsEqual(*same);
    }

    virtual bool IsEqual(const F& other) const = 0;
};

} // namespace Kiv::System::Core::Impl
