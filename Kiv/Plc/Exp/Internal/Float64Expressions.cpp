#include "Kiv/Plc/Exp/Internal/ExpressionsBase.hpp"
#include "Kiv/Plc/Exp/Internal/Registries.hpp"

#include <cstdint>

namespace Kiv::Plc::Exp::Internal
{

// The prototypes of Float64 left operands.
class Float64Expressions final : public ExpressionsBase<double>
{
public:
    Float64Expressions() = default;
};

IExpressions::Ptr CreateFloat64Expressions()
{
    return std::make_shared<Float64Expressions>();
}

} // namespace Kiv::Plc::Exp::Internal
