#pragma once

#include "Kiv/Exception.hpp"
#include "Kiv/Plc/Exp/Internal/Compare.hpp"
#include "Kiv/Plc/Exp/Internal/IOperator.hpp"
#include "Kiv/Plc/Exp/OperatorType.hpp"

#include <memory>

namespace Kiv::Plc::Exp::Internal
{

// The nine operator classes, each a template over every pair of element types;
// the meaning of each comparison for a pair lies in Compare.
#define KIV_PLC_EXP_OPERATOR(Name, expression)                                                                      \
    template <class T, class U>                                                                                     \
    class Name final : public IOperator<T, U>                                                                       \
    {                                                                                                               \
    public:                                                                                                         \
        bool operator()([[maybe_unused]] const T& a, [[maybe_unused]] const U& b) const override                    \
        {                                                                                                           \
            return expression;                                                                                      \
        }                                                                                                           \
    };
KIV_PLC_EXP_OPERATOR(Equal, Compare::Equal(a, b))
KIV_PLC_EXP_OPERATOR(NotEqual, Compare::NotEqual(a, b))
KIV_PLC_EXP_OPERATOR(Greater, Compare::Greater(a, b))
KIV_PLC_EXP_OPERATOR(GreaterEqual, Compare::GreaterEqual(a, b))
KIV_PLC_EXP_OPERATOR(Less, Compare::Less(a, b))
KIV_PLC_EXP_OPERATOR(LessEqual, Compare::LessEqual(a, b))
KIV_PLC_EXP_OPERATOR(LogicalAnd, Compare::IsNonZero(a) && Compare::IsNonZero(b))
KIV_PLC_EXP_OPERATOR(LogicalOr, Compare::IsNonZero(a) || Compare::IsNonZero(b))
KIV_PLC_EXP_OPERATOR(LogicalNot, !Compare::IsNonZero(a))
#undef KIV_PLC_EXP_OPERATOR

// The operator object of an operator type: empty for None (the node then fails
// at evaluation), a Kiv::Exception for bytes that are no operator type.
template <class T, class U>
typename IOperator<T, U>::Ptr CreateOperator(OperatorType operatorType)
{
    switch (operatorType)
    {
    case OperatorType::None:
        return {};
    case OperatorType::Equals:
        return std::make_shared<Equal<T, U>>();
    case OperatorType::NotEqual:
    case OperatorType::Modified:
        return std::make_shared<NotEqual<T, U>>();
    case OperatorType::GreaterThan:
    case OperatorType::RisingEdge:
        return std::make_shared<Greater<T, U>>();
    case OperatorType::GreaterEqual:
        return std::make_shared<GreaterEqual<T, U>>();
    case OperatorType::LessThan:
    case OperatorType::FallingEdge:
        return std::make_shared<Less<T, U>>();
    case OperatorType::LessEqual:
        return std::make_shared<LessEqual<T, U>>();
    case OperatorType::And:
        return std::make_shared<LogicalAnd<T, U>>();
    case OperatorType::Or:
        return std::make_shared<LogicalOr<T, U>>();
    case OperatorType::Not:
        return std::make_shared<LogicalNot<T, U>>();
    }
    throw Kiv::Exception("Operator type {} is not supported!", operatorType);
}

} // namespace Kiv::Plc::Exp::Internal
