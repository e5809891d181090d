#include "Kiv/Plc/Exp/Internal/ExpressionsBase.hpp"
#include "Kiv/Plc/Exp/Internal/Registries.hpp"

#include <cstdint>

namespace Kiv::Plc::Exp::Internal
{

// The prototypes of Int8 left operands.
class Int8Expressions final : public ExpressionsBase<std::int8_t>
{
public:
    Int8Expressions() = default;
};

IExpressions::Ptr CreateInt8Expressions()
{
    return std::make_shared<Int8Expressions>();
}

} // namespace Kiv::Plc::Exp::Internal
