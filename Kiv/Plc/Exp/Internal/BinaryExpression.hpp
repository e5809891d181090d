#pragma once

#include "Kiv/Plc/Exp/Internal/ExpressionBase.hpp"
#include "Kiv/Plc/Exp/Internal/Operators.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <memory>

namespace Kiv::Plc::Exp::Internal
{

// Applies its operator to a left operand of element type T and a right one of
// element type U. Both operands are evaluated, left first, also for And and
// Or: the operators see values, not expressions.
template <class T, class U>
class BinaryExpression final : public ExpressionBase<bool>
{
public:
    BinaryExpression() noexcept : ExpressionBase<bool>(Kiv::Plc::Commons::DataType::Boolean) {}

    // A new empty node: no operands, no operator.
    IExpression::Ptr Clone() const override { return std::make_shared<BinaryExpression<T, U>>(); }

    bool Evaluate() override { return (*this)(); }

    void SetOperator(OperatorType operatorType) override { op = CreateOperator<T, U>(operatorType); }

    void SetExpressions(const IExpression::Ptr& leftExpression, const IExpression::Ptr& rightExpression) override
    {
        if (!leftExpression || !rightExpression)
        {
            throw Kiv::System::Commons::InvalidOperationException("Expression not set!");
        }
        left = std::dynamic_pointer_cast<ExpressionBase<T>>(leftExpression);
        right = std::dynamic_pointer_cast<ExpressionBase<U>>(rightExpression);
        if (!left || left->GetDataType() != DataTypeOf<T> || !right || right->GetDataType() != DataTypeOf<U>)
        {
            throw Kiv::System::Commons::InvalidOperationException("Data types do not match!");
        }
    }

    bool operator()() const override
    {
        if (!op)
        {
            throw Kiv::System::Commons::InvalidOperationException("No operator has been configured!");
        }
        const T a = (*left)();
        const U b = (*right)();
        return (*op)(a, b);
    }

private:
    typename ExpressionBase<T>::Ptr left;
    typename ExpressionBase<U>::Ptr right;
    typename IOperator<T, U>::Ptr op;
};

} // namespace Kiv::Plc::Exp::Internal
