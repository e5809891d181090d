// Trigger conditions as clients send them: random item streams in reverse
// Polish notation, walked as the global data space walks them. Building and
// evaluating ends with a result or the system's exceptions (and the map
// lookup's std::out_of_range), never with a crash or another exception.
#include "Kiv/Exception.hpp"
#include "Kiv/Plc/Exp/Tests/TriggerBuilder.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

using namespace Kiv::Plc::Exp;
using namespace Kiv::Plc::Exp::Tests;

namespace
{

constexpr std::size_t BufferSize = 32;
constexpr std::size_t MaxItems = 64;

// The input: two buffers, then items. Each item starts with a kind byte:
// constant (type byte and 8 value bytes), variable (type byte and an offset
// byte; the low bit picks the buffer) or operator (its byte, 13 and above included).
struct Reader
{
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;

    bool Take(void* target, std::size_t count)
    {
        if (size - position < count)
        {
            return false;
        }
        std::memcpy(target, data + position, count);
        position += count;
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::uint8_t buffers[2][BufferSize] = {};
    Reader reader{data, size};
    if (!reader.Take(buffers, sizeof buffers))
    {
        return 0;
    }
    const std::uint8_t* first = buffers[0];
    const std::uint8_t* second = buffers[1];

    std::vector<TriggerItem> items;
    std::uint8_t kind = 0;
    while (items.size() < MaxItems && reader.Take(&kind, 1))
    {
        std::uint8_t type = 0;
        switch (kind % 3)
        {
        case 0:
        {
            ConstantItem constant{};
            if (!reader.Take(&type, 1) || !reader.Take(constant.bytes, sizeof constant.bytes))
            {
                break;
            }
            constant.dataType = static_cast<Kiv::Plc::Commons::DataType>(type);
            items.emplace_back(constant);
            break;
        }
        case 1:
        {
            std::uint8_t where = 0;
            if (!reader.Take(&type, 1) || !reader.Take(&where, 1))
            {
                break;
            }
            // Every offset leaves room for the widest element.
            items.emplace_back(VariableItem{static_cast<Kiv::Plc::Commons::DataType>(type),
                (where & 1) != 0 ? &second : &first, static_cast<std::uint32_t>((where >> 1) % (BufferSize - 7))});
            break;
        }
        default:
        {
            std::uint8_t value = 0;
            if (reader.Take(&value, 1))
            {
                items.emplace_back(OperatorItem{value});
            }
            break;
        }
        }
    }

    // The factory is only read after construction: one serves every input.
    static const ExpressionFactory factory;
    IExpression::Ptr trigger;
    try
    {
        trigger = BuildTrigger(factory, items);
    }
    catch (const Kiv::Exception&)
    {
        return 0;
    }
    catch (const std::out_of_range&)
    {
        return 0;
    }
    // Evaluate over changing bytes and a swapped buffer pointer, as task cycles do.
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        try
        {
            trigger->Evaluate();
        }
        catch (const Kiv::Exception&)
        {
        }
        std::swap(first, second);
        buffers[cycle % 2][static_cast<std::size_t>(cycle) * 5 % BufferSize] ^= 0xFF;
    }
    return 0;
}
