#include "Kiv/Plc/Exp/ExpressionFactory.hpp"

#include "Kiv/Plc/Exp/Internal/ElementType.hpp"
#include "Kiv/Plc/Exp/Internal/Operand.hpp"
#include "Kiv/Plc/Exp/Internal/Registries.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

namespace Kiv::Plc::Exp
{

using Kiv::Plc::Commons::DataType;
using namespace Kiv::Plc::Exp::Internal;

namespace
{

// Calls make.template operator()<T>() with the element type of the data type;
// the IEC time and date types are plain Int32 or Int64 values. Every other type
// has no operand.
template <class Make>
IExpression::Ptr ForElementType(DataType dataType, Make&& make)
{
    switch (dataType)
    {
    case DataType::Boolean:
        return make.template operator()<bool>(DataType::Boolean);
    case DataType::UInt8:
        return make.template operator()<std::uint8_t>(DataType::UInt8);
    case DataType::Int8:
        return make.template operator()<std::int8_t>(DataType::Int8);
    case DataType::Char8:
        return make.template operator()<char>(DataType::Char8);
    case DataType::UInt16:
        return make.template operator()<std::uint16_t>(DataType::UInt16);
    case DataType::Int16:
        return make.template operator()<std::int16_t>(DataType::Int16);
    case DataType::UInt32:
        return make.template operator()<std::uint32_t>(DataType::UInt32);
    case DataType::Int32:
    case DataType::IecTime:
    case DataType::IecDate:
    case DataType::IecDateTime:
    case DataType::IecTimeOfDay:
        return make.template operator()<std::int32_t>(DataType::Int32);
    case DataType::UInt64:
        return make.template operator()<std::uint64_t>(DataType::UInt64);
    case DataType::Int64:
    case DataType::IecTime64:
    case DataType::IecDate64:
    case DataType::IecDateTime64:
    case DataType::IecTimeOfDay64:
        return make.template operator()<std::int64_t>(DataType::Int64);
    case DataType::Float32:
        return make.template operator()<float>(DataType::Float32);
    case DataType::Float64:
        return make.template operator()<double>(DataType::Float64);
    default:
        throw Kiv::System::Commons::ArgumentException("{}: DataType {} is not supported", "CreateOperand", dataType);
    }
}

void CheckExpression(const IExpression::Ptr& expression)
{
    if (!expression)
    {
        throw Kiv::System::Commons::InvalidOperationException("Expression not set!");
    }
}

} // namespace

ExpressionFactory::ExpressionFactory()
{
    registries.emplace(DataType::Boolean, CreateBooleanExpressions());
    registries.emplace(DataType::UInt8, CreateUInt8Expressions());
    registries.emplace(DataType::Int8, CreateInt8Expressions());
    registries.emplace(DataType::Char8, CreateChar8Expressions());
    registries.emplace(DataType::UInt16, CreateUInt16Expressions());
    registries.emplace(DataType::Int16, CreateInt16Expressions());
    registries.emplace(DataType::UInt32, CreateUInt32Expressions());
    registries.emplace(DataType::Int32, CreateInt32Expressions());
    registries.emplace(DataType::UInt64, CreateUInt64Expressions());
    registries.emplace(DataType::Int64, CreateInt64Expressions());
    registries.emplace(DataType::Float32, CreateFloat32Expressions());
    registries.emplace(DataType::Float64, CreateFloat64Expressions());
}

ExpressionFactory::~ExpressionFactory() = default;

IExpression::Ptr ExpressionFactory::CreateOperand(DataType dataType, const void* value) const
{
    return ForElementType(dataType, [value]<class T>(DataType elementType) -> IExpression::Ptr {
        // No caller passes null; one that did would otherwise read address 0.
        if (value == nullptr)
        {
            throw Kiv::System::Commons::ArgumentNullException("{}: value pointer is null", "CreateOperand");
        }
        return std::make_shared<Operand<T>>(elementType, SourceType::Value, Operand<T>::Read(value));
    });
}

IExpression::Ptr ExpressionFactory::CreateOperand(
    DataType dataType, BufferAddress bufferAddress, std::uint32_t offset) const
{
    return ForElementType(dataType, [bufferAddress, offset]<class T>(DataType elementType) -> IExpression::Ptr {
        if (bufferAddress == nullptr)
        {
            throw Kiv::System::Commons::ArgumentNullException("{}: buffer address is null", "CreateOperand");
        }
        return std::make_shared<Operand<T>>(elementType, SourceType::Buffer, bufferAddress, offset);
    });
}

IExpression::Ptr ExpressionFactory::CreateExpression(const IExpression::Ptr& expression, OperatorType operatorType) const
{
    CheckExpression(expression);
    IExpression::Ptr result = CloneExpression(expression->GetDataType(), DataType::None, operatorType);
    result->SetExpressions(expression, IExpression::Ptr());
    return result;
}

IExpression::Ptr ExpressionFactory::CreateExpression(
    const IExpression::Ptr& left, const IExpression::Ptr& right, OperatorType operatorType) const
{
    CheckExpression(left);
    CheckExpression(right);
    IExpression::Ptr result = CloneExpression(left->GetDataType(), right->GetDataType(), operatorType);
    result->SetExpressions(left, right);
    return result;
}

IExpression::Ptr ExpressionFactory::CreateChangedExpression(
    const IExpression::Ptr& expression, const void* reference, OperatorType operatorType) const
{
    CheckExpression(expression);
    IExpression::Ptr result = CloneExpression(expression->GetDataType(), DataType::None, operatorType);
    IExpression::Ptr previous = CreateOperand(expression->GetDataType(), reference);
    result->SetExpressions(expression, previous);
    return result;
}

IExpression::Ptr ExpressionFactory::CreateExpression(
    DataType dataType, BufferAddress bufferAddress, std::uint32_t offset, OperatorType operatorType) const
{
    return CreateExpression(CreateOperand(dataType, bufferAddress, offset), operatorType);
}

IExpression::Ptr ExpressionFactory::CreateExpression(DataType leftType, BufferAddress leftBuffer,
    std::uint32_t leftOffset, DataType rightType, BufferAddress rightBuffer, std::uint32_t rightOffset,
    OperatorType operatorType) const
{
    IExpression::Ptr left = CreateOperand(leftType, leftBuffer, leftOffset);
    IExpression::Ptr right = CreateOperand(rightType, rightBuffer, rightOffset);
    return CreateExpression(left, right, operatorType);
}

IExpression::Ptr ExpressionFactory::CreateExpression(
    DataType leftType, void* leftValue, DataType rightType, void* rightValue, OperatorType operatorType) const
{
    IExpression::Ptr left = CreateOperand(leftType, static_cast<const void*>(leftValue));
    IExpression::Ptr right = CreateOperand(rightType, static_cast<const void*>(rightValue));
    return CreateExpression(left, right, operatorType);
}

IExpression::Ptr ExpressionFactory::CloneExpression(DataType left, DataType right, OperatorType operatorType) const
{
    return registries.at(left)->CloneExpression(left, right, operatorType);
}

} // namespace Kiv::Plc::Exp
