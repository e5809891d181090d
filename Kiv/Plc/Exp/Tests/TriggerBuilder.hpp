#pragma once

#include "Kiv/Plc/Exp/ExpressionFactory.hpp"
#include "Kiv/Plc/Exp/Internal/Operand.hpp"
#include "Kiv/System/Commons/InvalidOperationException.hpp"

#include <cstdint>
#include <cstring>
#include <variant>
#include <vector>

namespace Kiv::Plc::Exp::Tests
{

// The trigger path of the global data space in small: a list of items in
// reverse Polish notation walked with a stack of expressions.
struct ConstantItem
{
    Kiv::Plc::Commons::DataType dataType;
    std::uint8_t bytes[8];
};
struct VariableItem
{
    Kiv::Plc::Commons::DataType dataType;
    ExpressionFactory::BufferAddress bufferAddress;
    std::uint32_t offset;
};
struct OperatorItem
{
    std::uint8_t value;
};
using TriggerItem = std::variant<ConstantItem, VariableItem, OperatorItem>;

inline IExpression::Ptr BuildTrigger(const ExpressionFactory& factory, const std::vector<TriggerItem>& items)
{
    if (items.empty())
    {
        // Not over false: always true.
        auto falseOperand = std::make_shared<Internal::Operand<bool>>(
            Kiv::Plc::Commons::DataType::Boolean, Internal::SourceType::Value, false);
        return factory.CreateExpression(falseOperand, OperatorType::Not);
    }
    std::vector<IExpression::Ptr> stack;
    auto pop = [&stack]() {
        if (stack.empty())
        {
            throw Kiv::System::Commons::InvalidOperationException("Too few operands");
        }
        IExpression::Ptr top = stack.back();
        stack.pop_back();
        return top;
    };
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        const TriggerItem& item = items[i];
        if (const auto* constant = std::get_if<ConstantItem>(&item))
        {
            stack.push_back(factory.CreateOperand(constant->dataType, static_cast<const void*>(constant->bytes)));
        }
        else if (const auto* variable = std::get_if<VariableItem>(&item))
        {
            stack.push_back(factory.CreateOperand(variable->dataType, variable->bufferAddress, variable->offset));
        }
        else
        {
            const auto operatorType = static_cast<OperatorType>(std::get<OperatorItem>(item).value);
            if (IsUnary(operatorType))
            {
                IExpression::Ptr operand = pop();
                if (IsChanged(operatorType))
                {
                    // The reference: the item before the operator, as it is now.
                    const void* reference = nullptr;
                    if (i > 0 && std::holds_alternative<ConstantItem>(items[i - 1]))
                    {
                        reference = std::get<ConstantItem>(items[i - 1]).bytes;
                    }
                    else if (i > 0 && std::holds_alternative<VariableItem>(items[i - 1]))
                    {
                        const auto& variable = std::get<VariableItem>(items[i - 1]);
                        reference = *variable.bufferAddress + variable.offset;
                    }
                    else
                    {
                        throw Kiv::System::Commons::InvalidOperationException("No reference");
                    }
                    stack.push_back(factory.CreateChangedExpression(operand, reference, operatorType));
                }
                else
                {
                    stack.push_back(factory.CreateExpression(operand, operatorType));
                }
            }
            else
            {
                IExpression::Ptr right = pop();
                IExpression::Ptr left = pop();
                stack.push_back(factory.CreateExpression(left, right, operatorType));
            }
        }
    }
    if (stack.size() != 1)
    {
        throw Kiv::System::Commons::InvalidOperationException("Unbalanced items");
    }
    return stack.back();
}

} // namespace Kiv::Plc::Exp::Tests
