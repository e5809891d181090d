#pragma once

#include "Kiv/Plc/Commons/DataType.hpp"
#include "Kiv/Plc/Exp/IExpression.hpp"
#include "Kiv/Plc/Exp/OperatorType.hpp"

#include <memory>

namespace Kiv::Plc::Exp::Internal
{

// The registry of one left element type: hands out empty expressions for a
// right element type (None for a unary one) with their operator set.
class IExpressions
{
public:
    using Ptr = std::shared_ptr<IExpressions>;

    virtual ~IExpressions() = default;
    virtual IExpression::Ptr CloneExpression(Kiv::Plc::Commons::DataType left, Kiv::Plc::Commons::DataType right,
        OperatorType operatorType) const = 0;
};

} // namespace Kiv::Plc::Exp::Internal
