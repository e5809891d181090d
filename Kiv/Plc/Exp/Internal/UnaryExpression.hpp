#pragma once

#include "Kiv/Plc/Exp/Internal/ExpressionBase.hpp"
#include "Kiv/Plc/Exp/Internal/Operand.hpp"
#include "Kiv/Plc/Exp/Internal/Operators.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <memory>

namespace Kiv::Plc::Exp::Internal
{

// Applies its operator to one operand: to the operand's value twice, or, as a
// changed expression, to the value and the value of the previous evaluation
// (at the first evaluation the reference the node was made with).
template <class T>
class UnaryExpression final : public ExpressionBase<bool>
{
public:
    UnaryExpression() noexcept : ExpressionBase<bool>(Kiv::Plc::Commons::DataType::Boolean) {}

    // A new empty node: no operand, no previous value, no operator.
    IExpression::Ptr Clone() const override { return std::make_shared<UnaryExpression<T>>(); }

    bool Evaluate() override { return (*this)(); }

    void SetOperator(OperatorType operatorType) override { op = CreateOperator<T, T>(operatorType); }

    void SetExpressions(const IExpression::Ptr& leftExpression, const IExpression::Ptr& previousExpression) override
    {
        if (!leftExpression)
        {
            throw Kiv::System::Commons::InvalidOperationException("Expression not set!");
        }
        operand = std::dynamic_pointer_cast<ExpressionBase<T>>(leftExpression);
        if (!operand || operand->GetDataType() != DataTypeOf<T>)
        {
            throw Kiv::System::Commons::InvalidOperationException("Data types do not match!");
        }
        if (!previousExpression)
        {
            return;
        }
        previous = std::dynamic_pointer_cast<Operand<T>>(previousExpression);
        // Each evaluation stores the current value as the held value of the
        // previous-value operand; a buffer operand holds a buffer address
        // instead and would then read through whatever the value left there.
        if (!previous || previous->GetSource() != SourceType::Value)
        {
            previous.reset();
            throw Kiv::System::Commons::ArgumentException("Value is unexpected not an operand!");
        }
        if (previous->GetDataType() != DataTypeOf<T>)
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
        const T a = (*operand)();
        if (!previous)
        {
            return (*op)(a, a);
        }
        const bool result = (*op)(a, (*previous)());
        previous->SetValue(a);
        return result;
    }

private:
    typename ExpressionBase<T>::Ptr operand;
    typename Operand<T>::Ptr previous;
    typename IOperator<T, T>::Ptr op;
};

} // namespace Kiv::Plc::Exp::Internal
