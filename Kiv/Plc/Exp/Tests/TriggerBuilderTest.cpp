#include "Kiv/Plc/Exp/Tests/TriggerBuilder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{

using Kiv::Plc::Commons::DataType;
using Kiv::Plc::Exp::ExpressionFactory;
using Kiv::Plc::Exp::OperatorType;
using namespace Kiv::Plc::Exp::Tests;

OperatorItem Op(OperatorType type)
{
    return {static_cast<std::uint8_t>(type)};
}

template <class T>
ConstantItem Constant(DataType type, T value)
{
    ConstantItem item{type, {}};
    std::memcpy(item.bytes, &value, sizeof value);
    return item;
}

TEST(TriggerBuilderTest, NoItemsIsAlwaysTrue)
{
    ExpressionFactory factory;
    auto trigger = BuildTrigger(factory, {});
    EXPECT_TRUE(trigger->Evaluate());
    EXPECT_TRUE(trigger->Evaluate());
}

TEST(TriggerBuilderTest, WalksVariablesConstantsAndOperators)
{
    // (Int32 variable > 100) And RisingEdge(UInt8 variable), reference its value at creation.
    ExpressionFactory factory;
    std::uint8_t storage[8] = {};
    const std::uint8_t* buffer = storage;
    auto write = [&](std::int32_t level, std::uint8_t counter) {
        std::memcpy(storage, &level, sizeof level);
        storage[5] = counter;
    };
    write(50, 3);
    auto trigger = BuildTrigger(factory, {VariableItem{DataType::Int32, &buffer, 0},
                                             Constant(DataType::Int16, std::int16_t{100}), Op(OperatorType::GreaterThan),
                                             VariableItem{DataType::UInt8, &buffer, 5}, Op(OperatorType::RisingEdge),
                                             Op(OperatorType::And)});
    EXPECT_FALSE(trigger->Evaluate());
    write(150, 3);
    EXPECT_FALSE(trigger->Evaluate());
    write(150, 4);
    EXPECT_TRUE(trigger->Evaluate());
    write(150, 4);
    EXPECT_FALSE(trigger->Evaluate());
}

TEST(TriggerBuilderTest, SingleOperandCannotBeEvaluated)
{
    ExpressionFactory factory;
    auto trigger = BuildTrigger(factory, {Constant(DataType::Boolean, true)});
    EXPECT_THROW(trigger->Evaluate(), Kiv::System::Commons::NotSupportedException);
}

} // namespace
