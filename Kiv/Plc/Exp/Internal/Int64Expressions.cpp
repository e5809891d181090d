#include "Kiv/Plc/Exp/Internal/ExpressionsBase.hpp"
#include "Kiv/Plc/Exp/Internal/Registries.hpp"

#include <cstdint>

namespace Kiv::Plc::Exp::Internal
{

// The prototypes of Int64 left operands.
class Int64Expressions final : public ExpressionsBase<std::int64_t>
{
public:
    Int64Expressions() = default;
};

IExpressions::Ptr CreateInt64Expressions()
{
    return std::make_shared<Int64Expressions>();
}

} // namespace Kiv::Plc::Exp::Internal
