#pragma once

#include <memory>

namespace Kiv::Plc::Exp::Internal
{

// Applies one comparison or logic operation to a left value of element type T
// and a right value of element type U. Operators have no state.
template <class T, class U>
class IOperator
{
public:
    using Ptr = std::shared_ptr<IOperator<T, U>>;

    virtual ~IOperator() = default;
    virtual bool operator()(const T& left, const U& right) const = 0;
};

} // namespace Kiv::Plc::Exp::Internal
