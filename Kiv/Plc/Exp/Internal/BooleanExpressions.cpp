#include "Kiv/Plc/Exp/Internal/ExpressionsBase.hpp"
#include "Kiv/Plc/Exp/Internal/Registries.hpp"

#include <cstdint>

namespace Kiv::Plc::Exp::Internal
{

// The prototypes of Boolean left operands.
class BooleanExpressions final : public ExpressionsBase<bool>
{
public:
    BooleanExpressions() = default;
};

IExpressions::Ptr CreateBooleanExpressions()
{
    return std::make_shared<BooleanExpressions>();
}

} // namespace Kiv::Plc::Exp::Internal
