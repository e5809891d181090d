#include "Kiv/Plc/Exp/Internal/ExpressionsBase.hpp"
#include "Kiv/Plc/Exp/Internal/Registries.hpp"

#include <cstdint>

namespace Kiv::Plc::Exp::Internal
{

// The prototypes of Int16 left operands.
class Int16Expressions final : public ExpressionsBase<std::int16_t>
{
public:
    Int16Expressions() = default;
};

IExpressions::Ptr CreateInt16Expressions()
{
    return std::make_shared<Int16Expressions>();
}

} // namespace Kiv::Plc::Exp::Internal
