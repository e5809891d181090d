#pragma once

#include "Kiv/Plc/Commons/DataType.hpp"
#include "Kiv/Plc/Exp/IExpression.hpp"
#include "Kiv/Plc/Exp/IExpressionFactory.hpp"
#include "Kiv/Plc/Exp/Internal/IExpressions.hpp"
#include "Kiv/Plc/Exp/OperatorType.hpp"

#include <cstdint>
#include <map>

namespace Kiv::Plc::Exp
{

// Builds typed expression trees from operands and operator types. It holds
// one registry per element type (twelve, 156 prototypes), built by the
// constructor and only read afterwards: threads may create expressions
// concurrently, and expressions stay valid after the factory is gone. Every
// failure is an exception; nothing is logged.
class ExpressionFactory : public IExpressionFactory
{
public:
    // The address of the caller's pointer to the start of a data buffer.
    using BufferAddress = const std::uint8_t* const*;
    using DataType = Kiv::Plc::Commons::DataType;

    ExpressionFactory();
    ~ExpressionFactory() override;

    // A value copied now from the bytes (as many as the element type has).
    virtual IExpression::Ptr CreateOperand(DataType dataType, const void* value) const;
    // A value read at every evaluation at the offset from the address that the
    // pointer at bufferAddress then holds.
    virtual IExpression::Ptr CreateOperand(DataType dataType, BufferAddress bufferAddress, std::uint32_t offset) const;
    virtual IExpression::Ptr CreateExpression(const IExpression::Ptr& expression, OperatorType operatorType) const;
    virtual IExpression::Ptr CreateExpression(
        const IExpression::Ptr& left, const IExpression::Ptr& right, OperatorType operatorType) const;
    // Compares the expression's value with its value at the previous
    // evaluation; the reference stands for that value at the first one.
    virtual IExpression::Ptr CreateChangedExpression(
        const IExpression::Ptr& expression, const void* reference, OperatorType operatorType) const;

    IExpression::Ptr CreateExpression(
        DataType dataType, BufferAddress bufferAddress, std::uint32_t offset, OperatorType operatorType) const;
    IExpression::Ptr CreateExpression(DataType leftType, BufferAddress leftBuffer, std::uint32_t leftOffset,
        DataType rightType, BufferAddress rightBuffer, std::uint32_t rightOffset, OperatorType operatorType) const;
    IExpression::Ptr CreateExpression(
        DataType leftType, void* leftValue, DataType rightType, void* rightValue, OperatorType operatorType) const;
    // An empty expression for the operand types (right None: unary) with its
    // operator set.
    IExpression::Ptr CloneExpression(DataType left, DataType right, OperatorType operatorType) const;

private:
    std::map<DataType, Internal::IExpressions::Ptr> registries;
};

} // namespace Kiv::Plc::Exp
