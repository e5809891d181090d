#pragma once

#include "Kiv/Plc/Exp/Internal/BinaryExpression.hpp"
#include "Kiv/Plc/Exp/Internal/ElementType.hpp"
#include "Kiv/Plc/Exp/Internal/IExpressions.hpp"
#include "Kiv/Plc/Exp/Internal/UnaryExpression.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <map>
#include <memory>

namespace Kiv::Plc::Exp::Internal
{

// The prototypes of one left element type T: a unary expression under None and
// a binary expression per right element type. Every type decision of an
// expression is taken here, when it is cloned; the map is only read after
// construction, so threads may clone concurrently.
template <class T>
class ExpressionsBase : public IExpressions
{
public:
    using Prototypes = std::map<Kiv::Plc::Commons::DataType, IExpression::Ptr>;

    IExpression::Ptr CloneExpression(Kiv::Plc::Commons::DataType left, Kiv::Plc::Commons::DataType right,
        OperatorType operatorType) const override
    {
        if (left != DataTypeOf<T>)
        {
            throw Kiv::System::Commons::InvalidOperationException("Given type {} is not {}!", left, DataTypeOf<T>);
        }
        IExpression::Ptr clone = prototypes.at(right)->Clone();
        clone->SetOperator(operatorType);
        return clone;
    }

    const Prototypes& GetPrototypes() const noexcept { return prototypes; }

protected:
    // The thirteen prototypes, generated from the list of element types.
    ExpressionsBase() { Fill(ElementTypes{}); }

private:
    template <class... U>
    void Fill(TypeList<U...>)
    {
        prototypes.emplace(Kiv::Plc::Commons::DataType::None, std::make_shared<UnaryExpression<T>>());
        (prototypes.emplace(DataTypeOf<U>, std::make_shared<BinaryExpression<T, U>>()), ...);
    }

    Prototypes prototypes;
};

} // namespace Kiv::Plc::Exp::Internal
