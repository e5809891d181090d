#pragma once

#include "Kiv/Plc/Exp/IExpression.hpp"
#include "Kiv/Plc/Exp/Internal/ElementType.hpp"

namespace Kiv::Plc::Exp::Internal
{

// A node that yields a value of element type T (bool for every unary and
// binary expression).
template <class T>
class ExpressionBase : public IExpression
{
public:
    using Ptr = std::shared_ptr<ExpressionBase<T>>;

    explicit ExpressionBase(Kiv::Plc::Commons::DataType dataType) noexcept : dataType(dataType) {}

    virtual T operator()() const = 0;

    Kiv::Plc::Commons::DataType GetDataType() const override { return dataType; }

private:
    Kiv::Plc::Commons::DataType dataType;
};

} // namespace Kiv::Plc::Exp::Internal
