#include "Kiv/Plc/Exp/ExpressionFactory.hpp"
#include "Kiv/Plc/Exp/Internal/BinaryExpression.hpp"
#include "Kiv/Plc/Exp/Internal/Operand.hpp"
#include "Kiv/Plc/Exp/Internal/Registries.hpp"
#include "Kiv/Plc/Exp/Internal/UnaryExpression.hpp"
#include "Kiv/System/Commons/ArgumentException.hpp"
#include "Kiv/System/Commons/ArgumentNullException.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"
#include "Kiv/System/Commons/NotImplementedException.hpp"
#include "Kiv/System/Commons/NotSupportedException.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using Kiv::Plc::Commons::DataType;
using Kiv::Plc::Exp::ExpressionFactory;
using Kiv::Plc::Exp::IExpression;
using Kiv::Plc::Exp::OperatorType;
using namespace Kiv::Plc::Exp::Internal;
namespace Commons = Kiv::System::Commons;

// Runs the call and returns the message of the exception of type E it must raise.
template <class E>
std::string MessageOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const E& e)
    {
        if constexpr (std::is_base_of_v<Kiv::Exception, E>)
        {
            return e.GetMessage();
        }
        else
        {
            return e.what();
        }
    }
    return "<no exception>";
}

template <class T>
IExpression::Ptr Value(const ExpressionFactory& factory, DataType type, T value)
{
    return factory.CreateOperand(type, static_cast<const void*>(&value));
}

TEST(ExpressionFactoryTest, HoldsThirteenPrototypesForEachOfTheTwelveElementTypes)
{
    ExpressionFactory factory;
    int prototypes = 0;
    for (int left = 0; left < 256; ++left)
    {
        for (int right = 0; right < 256; ++right)
        {
            try
            {
                factory.CloneExpression(static_cast<DataType>(left), static_cast<DataType>(right), OperatorType::None);
                ++prototypes;
            }
            catch (const std::out_of_range&)
            {
            }
        }
    }
    EXPECT_EQ(156, prototypes);
    EXPECT_EQ("map::at", MessageOf<std::out_of_range>([&] {
        factory.CloneExpression(DataType::Char16, DataType::Int32, OperatorType::Equals);
    }));
}

TEST(ExpressionFactoryTest, FailuresCarryTheirTexts)
{
    ExpressionFactory factory;
    const std::int32_t zero = 0;
    EXPECT_EQ("CreateOperand: DataType Char16 is not supported",
        MessageOf<Commons::ArgumentException>([&] { Value(factory, DataType::Char16, std::uint16_t{0}); }));
    EXPECT_EQ("Expression not set!", MessageOf<Commons::InvalidOperationException>([&] {
        factory.CreateExpression(IExpression::Ptr(), OperatorType::Not);
    }));
    EXPECT_EQ("Expression not set!", MessageOf<Commons::InvalidOperationException>([&] {
        factory.CreateExpression(Value(factory, DataType::Int32, zero), IExpression::Ptr(), OperatorType::Equals);
    }));
    EXPECT_EQ("Expression not set!", MessageOf<Commons::InvalidOperationException>([&] {
        factory.CreateChangedExpression(IExpression::Ptr(), &zero, OperatorType::Modified);
    }));
    EXPECT_EQ("Operator type 13 is not supported!", MessageOf<Kiv::Exception>([&] {
        factory.CreateExpression(
            Value(factory, DataType::Int32, zero), Value(factory, DataType::Int32, zero), static_cast<OperatorType>(13));
    }));
    EXPECT_EQ("Operator type 200 is not supported!", MessageOf<Kiv::Exception>([&] {
        factory.CloneExpression(DataType::Boolean, DataType::Boolean, static_cast<OperatorType>(200));
    }));

    // Null pointers (no caller passes one) are refused instead of read.
    EXPECT_THROW(factory.CreateOperand(DataType::Int32, static_cast<const void*>(nullptr)), Commons::ArgumentException);
    EXPECT_THROW(factory.CreateOperand(DataType::Int32, static_cast<ExpressionFactory::BufferAddress>(nullptr), 0),
        Commons::ArgumentException);

    // A Float32 left operand of an Int32/Float32 node.
    auto node = factory.CloneExpression(DataType::Int32, DataType::Float32, OperatorType::Equals);
    EXPECT_EQ("Data types do not match!", MessageOf<Commons::InvalidOperationException>([&] {
        node->SetExpressions(Value(factory, DataType::Float32, 1.0f), Value(factory, DataType::Float32, 1.0f));
    }));
    // A previous value of another element type is no Operand<T>; one of the
    // element type but another data type does not match.
    auto unary = factory.CloneExpression(DataType::Int32, DataType::None, OperatorType::Modified);
    EXPECT_EQ("Value is unexpected not an operand!", MessageOf<Commons::ArgumentException>([&] {
        unary->SetExpressions(Value(factory, DataType::Int32, zero), Value(factory, DataType::Int64, std::int64_t{0}));
    }));
    EXPECT_EQ("Data types do not match!", MessageOf<Commons::InvalidOperationException>([&] {
        unary->SetExpressions(Value(factory, DataType::Int32, zero),
            std::make_shared<Operand<std::int32_t>>(DataType::UInt32, SourceType::Value, 0));
    }));
    // The previous value of a changed expression must be an operand.
    EXPECT_EQ("Value is unexpected not an operand!", MessageOf<Commons::ArgumentException>([&] {
        auto unary = factory.CloneExpression(DataType::Boolean, DataType::None, OperatorType::Modified);
        auto inner = factory.CreateExpression(Value(factory, DataType::Boolean, true), OperatorType::Not);
        unary->SetExpressions(inner, inner);
    }));

    // Operands are leaves, not conditions.
    auto operand = Value(factory, DataType::Boolean, true);
    EXPECT_EQ("Not supported for this kind of expression!",
        MessageOf<Commons::NotSupportedException>([&] { operand->Evaluate(); }));
    EXPECT_EQ("Not supported for this kind of expression!",
        MessageOf<Commons::NotSupportedException>([&] { operand->SetOperator(OperatorType::Or); }));
    EXPECT_EQ("Not implemented for this kind of expression!",
        MessageOf<Commons::NotImplementedException>([&] { operand->SetExpressions(operand, operand); }));
    EXPECT_TRUE(factory.CreateExpression(operand, OperatorType::Or)->Evaluate());
    EXPECT_EQ("Invalid source type!", MessageOf<Commons::InvalidOperationException>([&] {
        Operand<bool>(DataType::Boolean, static_cast<SourceType>(3), true)();
    }));
}

TEST(ExpressionFactoryTest, RegistryRefusesAnotherLeftType)
{
    auto registry = CreateInt32Expressions();
    EXPECT_EQ("Given type Int16 is not Int32!", MessageOf<Commons::InvalidOperationException>([&] {
        registry->CloneExpression(DataType::Int16, DataType::Int32, OperatorType::Equals);
    }));
}

TEST(ExpressionFactoryTest, NoneBuildsButFailsAtTheFirstEvaluation)
{
    ExpressionFactory factory;
    auto binary = factory.CreateExpression(
        Value(factory, DataType::UInt8, std::uint8_t{1}), Value(factory, DataType::UInt8, std::uint8_t{1}), OperatorType::None);
    EXPECT_EQ("No operator has been configured!",
        MessageOf<Commons::InvalidOperationException>([&] { binary->Evaluate(); }));
    auto unary = factory.CreateExpression(Value(factory, DataType::UInt8, std::uint8_t{1}), OperatorType::None);
    EXPECT_EQ("No operator has been configured!",
        MessageOf<Commons::InvalidOperationException>([&] { unary->Evaluate(); }));
}

TEST(ExpressionFactoryTest, IecTimeAndDateTypesBecomeInt32OrInt64Operands)
{
    ExpressionFactory factory;
    const std::int64_t big = 5'000'000'000;
    auto time64 = Value(factory, DataType::IecTime64, big);
    EXPECT_EQ(DataType::Int64, time64->GetDataType());
    auto node = factory.CreateExpression(time64, Value(factory, DataType::Int64, big), OperatorType::Equals);
    EXPECT_NE(nullptr, (std::dynamic_pointer_cast<BinaryExpression<std::int64_t, std::int64_t>>(node)));
    EXPECT_TRUE(node->Evaluate());
    for (DataType type : {DataType::IecTime, DataType::IecDate, DataType::IecDateTime, DataType::IecTimeOfDay})
    {
        EXPECT_EQ(DataType::Int32, Value(factory, type, std::int32_t{7})->GetDataType()) << type;
    }
    for (DataType type : {DataType::IecDate64, DataType::IecDateTime64, DataType::IecTimeOfDay64})
    {
        EXPECT_EQ(DataType::Int64, Value(factory, type, big)->GetDataType()) << type;
    }
}

TEST(ExpressionFactoryTest, ResultsOfExpressionsCombineAsBoolean)
{
    ExpressionFactory factory;
    auto equal = factory.CreateExpression(Value(factory, DataType::Int8, std::int8_t{-3}),
        Value(factory, DataType::Float64, -3.0), OperatorType::Equals);
    EXPECT_EQ(DataType::Boolean, equal->GetDataType());
    auto both = factory.CreateExpression(equal, equal, OperatorType::And);
    EXPECT_TRUE(both->Evaluate());
    // Not over a binary node still evaluates it, so its failure surfaces.
    auto failing = factory.CreateExpression(Value(factory, DataType::Int8, std::int8_t{1}),
        Value(factory, DataType::Int8, std::int8_t{1}), OperatorType::None);
    auto notFailing = factory.CreateExpression(failing, OperatorType::Not);
    EXPECT_THROW(notFailing->Evaluate(), Commons::InvalidOperationException);
}

TEST(ExpressionFactoryTest, UnaryComparisonsApplyTheOperatorToTheValueTwice)
{
    ExpressionFactory factory;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(factory.CreateExpression(Value(factory, DataType::Float64, nan), OperatorType::Equals)->Evaluate());
    EXPECT_TRUE(factory.CreateExpression(Value(factory, DataType::Float64, nan), OperatorType::NotEqual)->Evaluate());
    EXPECT_TRUE(factory.CreateExpression(Value(factory, DataType::Float64, 1.0), OperatorType::LessEqual)->Evaluate());
    EXPECT_FALSE(factory.CreateExpression(Value(factory, DataType::Float64, 1.0), OperatorType::Modified)->Evaluate());
}

// Drives a changed expression over an operand that the test changes between evaluations.
template <class T>
std::vector<bool> RunChanged(DataType type, OperatorType operatorType, T reference, const std::vector<T>& values)
{
    ExpressionFactory factory;
    std::uint8_t storage[8] = {};
    const std::uint8_t* buffer = storage;
    auto expression =
        factory.CreateChangedExpression(factory.CreateOperand(type, &buffer, 0), &reference, operatorType);
    std::vector<bool> results;
    for (T value : values)
    {
        std::memcpy(storage, &value, sizeof value);
        results.push_back(expression->Evaluate());
    }
    return results;
}

TEST(ExpressionFactoryTest, ChangedExpressionsCompareWithTheValueOfTheEvaluationBefore)
{
    EXPECT_EQ((std::vector<bool>{false, true, false, false, true}),
        RunChanged<std::uint8_t>(DataType::UInt8, OperatorType::RisingEdge, 5, {5, 7, 7, 3, 9}));
    EXPECT_EQ((std::vector<bool>{false, true, false, true}),
        RunChanged<bool>(DataType::Boolean, OperatorType::Modified, false, {false, true, true, false}));
    EXPECT_EQ((std::vector<bool>{false, false, true, false}),
        RunChanged<std::int16_t>(DataType::Int16, OperatorType::FallingEdge, 4, {4, 6, 5, 5}));
    EXPECT_EQ((std::vector<bool>{false, true, false}),
        RunChanged<std::int16_t>(DataType::Int16, OperatorType::Modified, -2, {-2, 3, 3}));
}

TEST(ExpressionFactoryTest, ValueOperandsKeepTheirCopyAndBufferOperandsFollowTheirPointer)
{
    ExpressionFactory factory;
    std::int32_t first[2] = {1, 10};
    std::int32_t second[2] = {2, 20};
    const std::uint8_t* buffer = reinterpret_cast<const std::uint8_t*>(first);
    std::int32_t constant = 10;
    auto fromBuffer = factory.CreateOperand(DataType::Int32, &buffer, 4);
    auto fromValue = factory.CreateOperand(DataType::Int32, static_cast<const void*>(&constant));
    auto equal = factory.CreateExpression(fromBuffer, fromValue, OperatorType::Equals);
    EXPECT_TRUE(equal->Evaluate());
    constant = 20; // the value operand took its copy at creation
    EXPECT_TRUE(equal->Evaluate());
    buffer = reinterpret_cast<const std::uint8_t*>(second);
    EXPECT_FALSE(equal->Evaluate());
    second[1] = 10;
    EXPECT_TRUE(equal->Evaluate());

    // Values at odd offsets and Booleans that hold other bytes than 0 and 1 read cleanly.
    std::uint8_t frame[16] = {0, 2, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    const std::uint8_t* framePointer = frame;
    auto flag = factory.CreateExpression(DataType::Boolean, &framePointer, 1, OperatorType::Or);
    EXPECT_TRUE(flag->Evaluate());
    double one = 1.0;
    auto unaligned = factory.CreateExpression(factory.CreateOperand(DataType::Float64, &framePointer, 3),
        factory.CreateOperand(DataType::Float64, static_cast<const void*>(&one)), OperatorType::Equals);
    EXPECT_TRUE(unaligned->Evaluate());
}

TEST(ExpressionFactoryTest, BufferOperandIsRefusedAsPreviousValue)
{
    // Each evaluation would store the current value into the buffer operand's
    // pointer storage, and its next read would follow that garbage pointer.
    ExpressionFactory factory;
    std::uint8_t storage[4] = {};
    const std::uint8_t* buffer = storage;
    auto node = factory.CloneExpression(DataType::Int32, DataType::None, OperatorType::Modified);
    auto current = factory.CreateOperand(DataType::Int32, &buffer, 0);
    EXPECT_EQ("Value is unexpected not an operand!", MessageOf<Commons::ArgumentException>([&] {
        node->SetExpressions(current, factory.CreateOperand(DataType::Int32, &buffer, 0));
    }));
}

TEST(ExpressionFactoryTest, CloneOfAnOperandKeepsItsSource)
{
    ExpressionFactory factory;
    std::uint16_t word = 7;
    const std::uint8_t* buffer = reinterpret_cast<const std::uint8_t*>(&word);
    auto clone = std::dynamic_pointer_cast<Operand<std::uint16_t>>(factory.CreateOperand(DataType::UInt16, &buffer, 0)->Clone());
    ASSERT_NE(nullptr, clone);
    word = 9;
    EXPECT_EQ(9, (*clone)());
}

} // namespace
