#include "Kiv/Plc/Exp/Internal/ExpressionsBase.hpp"
#include "Kiv/Plc/Exp/Internal/Registries.hpp"

#include <cstdint>

namespace Kiv::Plc::Exp::Internal
{

// The prototypes of Int32 left operands.
class Int32Expressions final : public ExpressionsBase<std::int32_t>
{
public:
    Int32Expressions() = default;
};

IExpressions::Ptr CreateInt32Expressions()
{
    return std::make_shared<Int32Expressions>();
}

} // namespace Kiv::Plc::Exp::Internal
