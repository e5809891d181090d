#pragma once

#include "Kiv/Plc/Commons/DataType.hpp"
#include "Kiv/Plc/Exp/OperatorType.hpp"

#include <memory>

namespace Kiv::Plc::Exp
{

// A node of an expression tree: an operand that yields a typed value, or a
// unary or binary expression that yields a truth value. The factory builds the
// trees; their owner only calls Evaluate. A tree is evaluated by one thread at
// a time (a changed expression keeps its previous value).
class IExpression
{
public:
    using Ptr = std::shared_ptr<IExpression>;

    virtual ~IExpression() = default;

    // A new node of the same class (what is copied depends on the class).
    virtual Ptr Clone() const = 0;
    virtual bool Evaluate() = 0;
    virtual void SetOperator(OperatorType operatorType) = 0;
    virtual void SetExpressions(const Ptr& left, const Ptr& right) = 0;
    // The data type of the value the node yields (Boolean for expressions).
    virtual Kiv::Plc::Commons::DataType GetDataType() const = 0;
};

} // namespace Kiv::Plc::Exp
